#include "app/file_name_edit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <limits>
#include <utility>

namespace kelvaro {

namespace {

constexpr QSize kSmallestDialogSize(800, 480);

// The platform's open-file dialog, in the folder of the current path,
// showing exports first; all files are a choice away, since the source is
// told by its content, whatever its name. Where Qt draws the dialog itself,
// its detail columns are as wide as their contents, which fixed widths would
// cut in Russian ("Текстовый документ", dates, sizes).
QString ChooseWithDialog(QWidget* parent, const QString& start_folder) {
  QFileDialog dialog(parent, QString(), start_folder);
  dialog.setNameFilters(SourceFileFilters());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.resize(dialog.size().expandedTo(kSmallestDialogSize));
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

}  // namespace

QStringList SourceFileFilters() {
  // Both cases: exports copied from an instrument's card are often upper case.
  return {QStringLiteral("Файлы *.asc (*.asc *.ASC)"), QStringLiteral("Файлы Leica GSI *.gsi (*.gsi *.GSI)"),
          QStringLiteral("Все файлы (*)")};
}

FileNameEdit::FileNameEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)), chooser_(ChooseWithDialog) {
  edit_->setMaxLength(std::numeric_limits<int>::max());
  // A file dropped on the field goes to the window, which sets the path whole.
  edit_->setAcceptDrops(false);

  button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  button_->setFocusPolicy(Qt::TabFocus);
  button_->setAccessibleName(QStringLiteral("Выбрать файл…"));
  button_->setToolTip(QStringLiteral("Выбрать файл…"));
  connect(button_, &QToolButton::clicked, this, &FileNameEdit::browse);
  connect(edit_, &QLineEdit::returnPressed, this, &FileNameEdit::returnPressed);

  setFocusProxy(edit_);
  setFocusPolicy(edit_->focusPolicy());
}

QString FileNameEdit::text() const { return edit_->text(); }

void FileNameEdit::setText(const QString& text) { edit_->setText(text); }

void FileNameEdit::selectAll() { edit_->selectAll(); }

void FileNameEdit::setFieldName(const QString& name) {
  setAccessibleName(name);
  edit_->setAccessibleName(name);
}

void FileNameEdit::setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

QAbstractButton* FileNameEdit::browseButton() const { return button_; }

void FileNameEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int edit_width = std::max(0, width() - kButtonWidth);
  edit_->setGeometry(0, 0, edit_width, height());
  button_->setGeometry(edit_width, 0, kButtonWidth, height());
}

void FileNameEdit::browse() {
  const QString chosen = chooser_(window(), startFolder());
  if (!chosen.isEmpty()) edit_->setText(QDir::toNativeSeparators(chosen));
}

// The folder of the current path, when there is one.
QString FileNameEdit::startFolder() const {
  if (text().isEmpty()) return QString();
  return QFileInfo(QDir::fromNativeSeparators(text())).absolutePath();
}

}  // namespace kelvaro
