#pragma once

#include <QString>
#include <QWidget>
#include <exception>
#include <memory>

#include "convert/normalized_source.h"
#include "convert/workspace.h"

class QLabel;
class QPushButton;

namespace kelvaro {

class FileNameEdit;
class PaneView;

enum class MessageKind { kInformation, kCritical };

// The program's one window: two panes, the source and result path fields and
// the four step buttons, pressed in turn (read, normalize, convert, save).
// Each step first runs the one before it, so every result is rebuilt from the
// source file as it is on disk.
class TfMain : public QWidget {
  Q_OBJECT

 public:
  // The steps keep their work files in a private folder of their own, removed
  // with the window.
  explicit TfMain(QWidget* parent = nullptr);
  // The steps keep their work files in `work`; without one, a step that needs
  // it reports that.
  explicit TfMain(std::unique_ptr<Workspace> work, QWidget* parent = nullptr);
  ~TfMain() override;

  QPushButton* BitBtn1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  FileNameEdit* FileNameEdit1 = nullptr;
  FileNameEdit* FileNameEdit2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  PaneView* Memo1 = nullptr;
  PaneView* Memo2 = nullptr;

  // The steps. They raise their errors; a click runs them through
  // runGuarded, which reports them.
  void Button1Click();  // read the source into Memo1
  void Button2Click();  // read, then normalize Memo1
  void Button3Click();  // read, normalize, then the CSV table into Memo2
  void Button4Click();  // save Memo2 as the result file
  // Memo2's menu item: save Memo2 as a workbook beside the result file.
  void SaveWorkbookClick();

  // A file handed over on the command line (Explorer's "Open with", a file
  // dropped on the program's icon, a desktop entry): put into the source
  // field, as a pasted path is cleaned, and read as a click on the read
  // button reads it, with that click's messages and errors.
  void openSourceFile(const QString& path);

 protected:
  // Shows a modal message box with one OK button.
  virtual void showMessage(MessageKind kind, const QString& text);
  // Called as a step starts, the wait cursor on and the window repainted.
  virtual void stepStarting() {}
  // Asks whether to replace the file named in `text`; true to replace. The
  // default answer, for Enter, Escape or a closed box, is not to.
  virtual bool askToReplace(const QString& text);

  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  using Step = void (TfMain::*)();

  void createLabels();
  void createFileNameEdits();
  void createStepButtons();
  void createPanes();
  void createExitButton();
  void arrangeTabOrder();
  void nameControls();
  void connectSteps();
  void centreOnScreen();

  // Runs a step for a click; whatever it raises is reported, never passed on
  // to the event loop. Then the keyboard goes where the user acts next.
  void runGuarded(Step step);
  QWidget* nextAfterDone(Step step) const;
  QWidget* nextAfterFailure(Step step, const std::exception_ptr& error);
  static bool savesResult(Step step);
  void message(MessageKind kind, const QString& text);
  bool confirmReplace(const QString& workbook);
  Workspace& workspace();
  std::string sourcePath() const;

  // Where the controls are placed: the window itself, or the content of its
  // scroll area when the window is larger than the screen.
  QWidget* form_ = this;
  // The source and line of the Ctrl-Z the user was last told of.
  QString ctrl_z_told_;
  std::unique_ptr<Workspace> work_;
  // What the last normalize step learned of its source, for the CSV step.
  NormalizedSource normalized_;
  // The source whose results the result field names: the one read last,
  // empty when that read failed.
  QString results_source_;
  // The report for a work folder that could not be made, when there is one.
  QString work_error_;
};

}  // namespace kelvaro
