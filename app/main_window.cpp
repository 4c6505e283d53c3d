#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "app/busy_cursor.h"
#include "app/enter_click.h"
#include "app/error_report.h"
#include "app/file_name_edit.h"
#include "app/fixed_font.h"
#include "app/message_dialog.h"
#include "app/pane_view.h"
#include "app/pasted_path.h"
#include "app/replace_question.h"
#include "app/screen_fit.h"
#include "app/warning_report.h"
#include "app/window_placement.h"
#include "app/workbook_action.h"
#include "conversion/result_names.h"
#include "convert/csv_step.h"
#include "convert/file_path.h"
#include "convert/normalize_step.h"
#include "convert/pane_text.h"
#include "convert/source_lines.h"
#include "convert/source_refusal.h"
#include "platform/private_workspace.h"
#include "platform/replace_file.h"
#include "platform/source_file.h"

namespace kelvaro {

namespace {

constexpr int kClientWidth = 724;
constexpr int kClientHeight = 637;
constexpr int kExitButtonPixelSize = 13;
constexpr int kSmallestCaptionPixelSize = 8;

template <typename Widget>
Widget* Place(Widget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return widget;
}

// The labels' places are fixed. Where the platform's font is wider than the one
// the window was laid out with, one smaller size for all of them keeps every
// caption whole.
void FitCaptions(std::initializer_list<QLabel*> labels) {
  QFont font = (*labels.begin())->font();
  auto all_fit = [&font, &labels] {
    const QFontMetrics metrics(font);
    return std::all_of(labels.begin(), labels.end(),
                       [&metrics](QLabel* label) { return metrics.horizontalAdvance(label->text()) <= label->width(); });
  };
  for (int pixel_size = QFontInfo(font).pixelSize(); pixel_size > kSmallestCaptionPixelSize && !all_fit();) {
    font.setPixelSize(--pixel_size);
  }
  for (QLabel* label : labels) label->setFont(font);
}

QPushButton* StepButton(QWidget* parent, const QString& text, bool enabled) {
  auto* button = new QPushButton(text, parent);
  button->setAutoDefault(false);
  button->setEnabled(enabled);
  return button;
}

// The local file a drag carries, or an empty string.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return QString();
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return QString();
  return QDir::toNativeSeparators(urls.front().toLocalFile());
}

std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

// A saved file's path with its folder, as the system writes it: a relative
// source path gives a result the user must be able to find.
QString WholePath(const QString& path) {
  return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// Runs `step` on the pane's bytes and shows the outcome in the pane, also
// when the step fails part way (the pane then shows what it got so far). The
// bytes are moved out for the while, not copied: a pane may hold a whole
// season's export.
template <typename Step>
void RunOnPane(PaneView& pane, Step step) {
  PaneText bytes = pane.takePaneText();
  try {
    step(bytes);
  } catch (...) {
    pane.setPaneText(std::move(bytes));
    throw;
  }
  pane.setPaneText(std::move(bytes));
}

}  // namespace

TfMain::TfMain(QWidget* parent) : TfMain(std::unique_ptr<Workspace>(), parent) {
  try {
    work_ = CreatePrivateWorkspace();
  } catch (...) {
    // The window still opens; the first step that needs the folder says why it is missing.
    work_error_ = DescribeWorkFolderError(std::current_exception());
  }
}

TfMain::TfMain(std::unique_ptr<Workspace> work, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      work_(std::move(work)) {
  setWindowTitle(QStringLiteral("Kelvaro, v " KELVARO_VERSION " -- Обработка файла *.asc в файл *.asc.csv"));
  form_ = FormFittedToScreen(*this, QSize(kClientWidth, kClientHeight), screen()->availableGeometry());
  setAcceptDrops(true);

  createLabels();
  createFileNameEdits();
  createStepButtons();
  createPanes();
  createExitButton();
  arrangeTabOrder();
  nameControls();
  connectSteps();
  centreOnScreen();
  // The keyboard starts in the source field, where the work starts: a path
  // is typed or pasted and Enter reads it.
  FileNameEdit1->setFocus();
}

TfMain::~TfMain() = default;

void TfMain::createLabels() {
  Label1 = Place(new QLabel(QStringLiteral("Найти файл *.asc :"), form_), 2, 2, 96, 13);
  Label2 = Place(new QLabel(QStringLiteral("Имя файла *.asc.csv, подготовленного для Exel, и путь к папке в которую он "
                                           "будет сохранен:"),
                            form_),
                 16, 576, 486, 13);
  Label3 =
      Place(new QLabel(QStringLiteral("v " KELVARO_VERSION " — Kelvaro: *.asc → *.asc.csv"), form_), 2, 624, 246, 13);
  FitCaptions({Label1, Label2, Label3});
}

void TfMain::createFileNameEdits() {
  FileNameEdit1 = Place(new FileNameEdit(form_), 2, 16, 576, 21);
  FileNameEdit2 = Place(new FileNameEdit(form_), 16, 592, 680, 21);
  // Only the program writes the result path.
  FileNameEdit2->setEnabled(false);
  Label1->setBuddy(FileNameEdit1);
  Label2->setBuddy(FileNameEdit2);
}

void TfMain::createStepButtons() {
  Button1 = Place(StepButton(form_, QStringLiteral("Читать из файла *.asc"), true), 2, 40, 336, 19);
  Button3 = Place(StepButton(form_, QStringLiteral("Копировать для *.asc.csv"), false), 376, 40, 328, 19);
  Button2 = Place(StepButton(form_, QStringLiteral("Упорядочить файл 00.asc"), true), 2, 552, 328, 19);
  Button4 = Place(StepButton(form_, QStringLiteral("Сохранить в *.asc.csv"), false), 376, 552, 328, 19);
}

void TfMain::createPanes() {
  Memo1 = Place(new PaneView(form_), 2, 64, 350, 480);
  Memo2 = Place(new PaneView(form_), 374, 64, 350, 480);
}

void TfMain::createExitButton() {
  BitBtn1 = Place(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Выход"), form_),
                  640, 2, 75, 25);
  BitBtn1->setAutoDefault(false);
  BitBtn1->setFont(FixedPitchFont(kExitButtonPixelSize));
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
}

// Each browse button comes right after its path field.
void TfMain::arrangeTabOrder() {
  QWidget* const order[] = {Memo1, Memo2, Button1, Button2, Button3, Button4, BitBtn1,
                            FileNameEdit1, FileNameEdit1->browseButton(), FileNameEdit2, FileNameEdit2->browseButton()};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Screen readers and UI automation find each control by its member name and
// read it by its Russian name: a path field by its caption, a pane by what
// it shows.
void TfMain::nameControls() {
  const std::pair<QWidget*, const char*> members[] = {
      {BitBtn1, "BitBtn1"}, {Button1, "Button1"}, {Button2, "Button2"}, {Button3, "Button3"},
      {Button4, "Button4"}, {FileNameEdit1, "FileNameEdit1"}, {FileNameEdit2, "FileNameEdit2"},
      {Label1, "Label1"}, {Label2, "Label2"}, {Label3, "Label3"}, {Memo1, "Memo1"}, {Memo2, "Memo2"}};
  for (const auto& [control, name] : members) control->setObjectName(QLatin1StringView(name));
  setObjectName(QStringLiteral("fMain"));
  const auto caption = [](const QLabel* label) {
    QString text = label->text();
    while (text.endsWith(u':') || text.endsWith(u' ')) text.chop(1);
    return text;
  };
  FileNameEdit1->setFieldName(caption(Label1));
  FileNameEdit2->setFieldName(caption(Label2));
  Memo1->setAccessibleName(QStringLiteral("Левая панель: файл *.asc"));
  Memo2->setAccessibleName(QStringLiteral("Правая панель: таблица *.asc.csv"));
}

void TfMain::connectSteps() {
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           Button1, Button2, Button3, Button4, BitBtn1, FileNameEdit1->browseButton(), FileNameEdit2->browseButton()}) {
    ClickOnEnter(button);
  }
  // Enter in the source field is a click on the read button (nothing while
  // that is disabled, as before a converted table is saved).
  connect(FileNameEdit1, &FileNameEdit::returnPressed, Button1, &QPushButton::click);
  connect(Button1, &QPushButton::clicked, this, [this] {
    ctrl_z_told_.clear();  // a read of its own tells again
    runGuarded(&TfMain::Button1Click);
  });
  connect(Button2, &QPushButton::clicked, this, [this] { runGuarded(&TfMain::Button2Click); });
  connect(Button3, &QPushButton::clicked, this, [this] { runGuarded(&TfMain::Button3Click); });
  connect(Button4, &QPushButton::clicked, this, [this] { runGuarded(&TfMain::Button4Click); });
  connect(AddWorkbookAction(*Memo2, *Button4), &QAction::triggered, this,
          [this] { runGuarded(&TfMain::SaveWorkbookClick); });
}

void TfMain::centreOnScreen() { move(WindowTopLeft(screen()->availableGeometry(), frameGeometry().size())); }

void TfMain::Button1Click() {
  // A pasted path comes with quotes or a line break; the field then shows
  // the path as it is used.
  const QString source = PastedPath(FileNameEdit1->text());
  if (source != FileNameEdit1->text()) FileNameEdit1->setText(source);
  // The result path belongs to the source read last: a read that fails, or
  // has no source, leaves none, so that no table is saved over the result
  // of a file read before.
  FileNameEdit2->setText(QString());
  results_source_.clear();
  Button4->setEnabled(false);
  // Between a conversion and its save the read button is off, so that the
  // table is saved under its source's name. A read leaves no table to save,
  // and whatever it finds, the read can be pressed again: a mended path is
  // never a dead end.
  Button1->setEnabled(true);
  if (source.isEmpty()) {
    message(MessageKind::kInformation, QStringLiteral("Необходимо выберать файл *.asc."));
    FileNameEdit1->setFocus();
    return;
  }
  Memo1->clear();
  // The CSV table belongs to the file read before: saving it under the new
  // source's name would be a wrong result reported as saved.
  Memo2->clear();
  PaneText text = LoadSourceText(PathToSystem(ToStd(source)));
  RefuseIfNotText(text);  // another kind of file: told now, and never converted
  Memo1->setPaneText(std::move(text));
  Button2->setEnabled(true);
  results_source_ = source;
  FileNameEdit2->setText(QString::fromStdString(ResultPathFor(ToStd(source), ResultKind::kCsvTable)));
  // Records after a Ctrl-Z are never read; the user is told they are left
  // out once for a read, not again by each step that reads the same source.
  const std::size_t line = LineCutOffByCtrlZ(Memo1->paneText());
  const QString cut_off = line == 0 ? QString() : source + u'\n' + QString::number(line);
  if (std::exchange(ctrl_z_told_, cut_off) != cut_off && line != 0) {
    message(MessageKind::kInformation,
            QStringLiteral("Файл заканчивается символом Ctrl-Z в строке %1: строки после него не преобразуются. "
                           "Проверьте, что файл скопирован целиком.")
                .arg(static_cast<qulonglong>(line)));
  }
}

void TfMain::Button2Click() {
  Button1Click();
  Workspace& work = workspace();
  RunOnPane(*Memo1, [&](PaneText& bytes) { NormalizeTable(work, bytes, normalized_); });
  Button3->setEnabled(true);
}

void TfMain::Button3Click() {
  Button2Click();  // its read has disabled Button4
  Workspace& work = workspace();
  const auto switch_buttons = [this] {
    Button1->setEnabled(false);
    Button3->setEnabled(false);
  };
  CsvOutcome outcome = CsvOutcome::kDone;
  RunOnPane(*Memo2, [&](PaneText& bytes) { outcome = ProduceCsvTable(work, normalized_, bytes, switch_buttons); });
  if (outcome == CsvOutcome::kNoTableFile) {
    message(MessageKind::kInformation, QStringLiteral("В каталоге нет файла 00.asc"));
    return;
  }
  // Only a whole table can be saved: after a failure the pane shows the lines
  // before the bad record, which must not replace a good earlier result. And
  // only under the name of the source it came from.
  Button4->setEnabled(!FileNameEdit2->text().isEmpty());
  if (const QString told = WarningReport(normalized_.warnings); !told.isEmpty()) message(MessageKind::kInformation, told);
}

void TfMain::Button4Click() {
  const QString result = FileNameEdit2->text();
  SavePaneText(Memo2->paneText(), PathToSystem(ToStd(result)));
  message(MessageKind::kInformation, QStringLiteral("См. в файле") + WholePath(result));
  Button1->setEnabled(true);
}

void TfMain::SaveWorkbookClick() {
  const QString workbook =
      WholePath(QString::fromStdString(ResultPathFor(ToStd(results_source_), ResultKind::kWorkbook)));
  // A workbook is where a surveyor adds cells of their own in Excel; unlike
  // the table it is replaced only when they say so.
  if (QFileInfo::exists(workbook) && !confirmReplace(workbook)) return;
  SaveTableWorkbook(Memo2->paneText(), normalized_.encoding, results_source_);
  message(MessageKind::kInformation, QStringLiteral("См. в файле") + workbook);
}

bool TfMain::confirmReplace(const QString& workbook) {
  const CursorPause pause;
  return askToReplace(ReplaceWorkbookQuestion({workbook}));
}

void TfMain::openSourceFile(const QString& path) {
  FileNameEdit1->setText(PastedPath(path));
  Button1->click();
}

void TfMain::runGuarded(Step step) {
  QWidget* next = nullptr;
  try {
    const BusyCursor busy;
    // A step can take seconds (a workbook of a million records): the window
    // is painted first, under the wait cursor, and not left showing the menu
    // that started the step.
    repaint();
    stepStarting();
    (this->*step)();
    next = nextAfterDone(step);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    const StepWrites writes = savesResult(step) ? StepWrites::kResult : StepWrites::kWorkFiles;
    message(MessageKind::kCritical, DescribeError(error, sourcePath(), writes));
    // The read button is off only to keep a whole table for its save; with
    // none to save, a mended path must be readable again.
    if (!Button4->isEnabled()) Button1->setEnabled(true);
    next = nextAfterFailure(step, error);
  }
  if (next != nullptr && next->isEnabled()) next->setFocus(Qt::OtherFocusReason);
}

// The button of the step that comes next; none after a save, nor where the
// read asked for a source and put the keyboard in its field.
QWidget* TfMain::nextAfterDone(Step step) const {
  if (savesResult(step) || FileNameEdit1->text().isEmpty()) return nullptr;
  if (step == &TfMain::Button1Click) return Button2;
  if (step == &TfMain::Button2Click) return Button3;
  return Button4;
}

// Where the user mends what failed: the path field for a source that cannot
// be read or holds no records; the save button, to save again, for a result that cannot be
// written; else the normalize button, which is always enabled and reads the
// source again once it is mended (a bad record) or the system is (a full
// disk). Never the exit button, where the keyboard would otherwise land when
// a failed step disabled the focused button.
QWidget* TfMain::nextAfterFailure(Step step, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const FileOpenError& e) {
    if (e.path() == sourcePath()) {
      FileNameEdit1->selectAll();
      return FileNameEdit1;
    }
  } catch (const SourceRefusal&) {
    // No records, or no text at all: another file is what the user needs.
    FileNameEdit1->selectAll();
    return FileNameEdit1;
  } catch (...) {
  }
  return savesResult(step) ? Button4 : Button2;
}

// The steps that write the result file: the save and the workbook's save.
bool TfMain::savesResult(Step step) { return step == &TfMain::Button4Click || step == &TfMain::SaveWorkbookClick; }

void TfMain::message(MessageKind kind, const QString& text) {
  const CursorPause pause;
  showMessage(kind, text);
}

void TfMain::showMessage(MessageKind kind, const QString& text) {
  const auto icon = kind == MessageKind::kCritical ? MessageDialog::Icon::kCritical : MessageDialog::Icon::kInformation;
  MessageDialog dialog(icon, text, this);
  dialog.exec();
}

bool TfMain::askToReplace(const QString& text) {
  return MessageDialog::Ask(text, QStringLiteral("Заменить"), QStringLiteral("Не заменять"), this);
}

Workspace& TfMain::workspace() {
  if (work_) return *work_;
  if (work_error_.isEmpty()) throw ReportedError("Ошибка: не удалось создать папку для рабочих файлов.");
  throw ReportedError(ToStd(work_error_));
}

std::string TfMain::sourcePath() const { return PathToSystem(ToStd(PastedPath(FileNameEdit1->text()))); }

void TfMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfMain::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  FileNameEdit1->setText(path);
  event->acceptProposedAction();
}

}  // namespace kelvaro
