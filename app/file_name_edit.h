#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QToolButton;

namespace kelvaro {

// The open-file dialog's filters: *.asc exports, Leica GSI files, all files.
QStringList SourceFileFilters();

// A path field with a browse button at its right end. The path is the field's
// text: typing it and choosing a file in the open-file dialog both set it.
// The button takes the keyboard after the field (Tab), not from a mouse click.
class FileNameEdit : public QWidget {
  Q_OBJECT

 public:
  // Asks the user for a file, starting in `start_folder`; an empty result means
  // the user cancelled. The default opens the platform's open-file dialog.
  using FileChooser = std::function<QString(QWidget* parent, const QString& start_folder)>;

  static constexpr int kButtonWidth = 23;

  explicit FileNameEdit(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  void selectAll();

  // The name assistive technology reads for the field (its caption). The
  // browse button is read as «Выбрать файл…».
  void setFieldName(const QString& name);

  void setFileChooser(FileChooser chooser);
  QAbstractButton* browseButton() const;

 signals:
  // Enter was pressed in the field.
  void returnPressed();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void browse();
  QString startFolder() const;

  QLineEdit* edit_;
  QToolButton* button_;
  FileChooser chooser_;
};

}  // namespace kelvaro
