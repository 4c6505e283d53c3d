#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QTextEdit;

namespace kelvaro {

// The program's message: an icon, the text and one OK button. The text is
// shown exactly as given, as plain text, never as markup: a path or a source
// line in it can be selected and copied whole, and is pasted back as it was.
// A long run without a space (a path, a line whose spaces were tabs) wraps
// where the box ends instead of being cut off; a text too tall for the
// screen scrolls. Ctrl+C copies the whole text when none is selected.
// Assistive technology is told of it as of an alert, with the text.
class MessageDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Icon { kInformation, kWarning, kCritical, kQuestion };

  MessageDialog(Icon icon, const QString& text, QWidget* parent = nullptr);

  // Asks `text` with two buttons, `yes` and `no`; `no` is the default, and
  // Escape or closing the box answers it too. True for `yes`.
  static bool Ask(const QString& text, const QString& yes, const QString& no, QWidget* parent = nullptr);

  QString text() const { return text_; }
  // The view that shows the text.
  QTextEdit* textView() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fitText();

  QString text_;
  QTextEdit* view_;
  QDialogButtonBox* buttons_;
};

}  // namespace kelvaro
