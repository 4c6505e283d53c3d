#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "convert/pane_text.h"

namespace kelvaro {

// What the steps need of a pane: clear it, load it from a file, write its text
// to a file. The window's panes keep their text in memory; the command-line
// tool keeps it in a file, so that it converts a file of any size in a fixed
// amount of memory through the very same steps.
class Pane {
 public:
  virtual ~Pane() = default;

  virtual void Clear() = 0;
  // Loads the whole file with every line break made CR LF. A file that cannot
  // be opened or read raises FileOpenError naming the path.
  virtual void LoadFrom(const std::string& path) = 0;
  // As LoadFrom, for a work file of the steps that is deleted afterwards and
  // not written again while the pane holds its text: a pane kept in a file
  // may then share the work file's storage instead of copying it.
  // `crlf_line_breaks_only` tells that every line break in it is CR LF
  // already (TextRecordFile::WroteOnlyCrLfLineBreaks), which then need not
  // be checked.
  virtual void LoadFromWorkFile(const std::string& path, bool crlf_line_breaks_only) {
    (void)crlf_line_breaks_only;
    LoadFrom(path);
  }
  // Writes the text unchanged to `path`, created or truncated. A file that
  // cannot be written raises FileCreateError naming the path.
  virtual void WriteTo(const std::string& path) const = 0;
  // As WriteTo, for a work file of the steps that is read but not written in
  // place while the pane holds its text: a pane kept in a file may then give
  // the work file its own storage instead of a copy.
  virtual void WriteToWorkFile(const std::string& path) const { WriteTo(path); }
  // Writes the text unchanged over `path` through a temporary file, so that a
  // failure leaves an earlier file intact. Raises FileCreateError.
  virtual void SaveTo(const std::string& path) const = 0;
};

// A pane whose text is a PaneText the caller owns, such as a window pane's.
class MemoryPane final : public Pane {
 public:
  explicit MemoryPane(PaneText& text) : text_(text) {}

  void Clear() override { text_.clear(); }
  void LoadFrom(const std::string& path) override { text_ = LoadPaneText(path); }
  // A work file with CR LF breaks only is taken as it stands.
  void LoadFromWorkFile(const std::string& path, bool crlf_line_breaks_only) override {
    text_ = crlf_line_breaks_only ? ReadWholeFile(path) : LoadPaneText(path);
  }
  void WriteTo(const std::string& path) const override;
  void SaveTo(const std::string& path) const override { SavePaneText(text_, path); }

 private:
  PaneText& text_;
};

// A pane whose text lives in a file of its own (in the workspace); an empty
// pane has no file.
class FilePane final : public Pane {
 public:
  explicit FilePane(std::string backing_path) : backing_path_(std::move(backing_path)) {}
  ~FilePane() override;
  FilePane(const FilePane&) = delete;
  FilePane& operator=(const FilePane&) = delete;

  void Clear() override;
  void LoadFrom(const std::string& path) override;
  // A work file whose line breaks are all CR LF already becomes a second name
  // of the pane's file, which keeps the text when the work file is deleted;
  // any other is copied as LoadFrom copies.
  void LoadFromWorkFile(const std::string& path, bool crlf_line_breaks_only) override;
  // A path that names the pane's own file already holds the text.
  void WriteTo(const std::string& path) const override;
  // The work file becomes a second name of the pane's file, when no other
  // file shares it.
  void WriteToWorkFile(const std::string& path) const override;
  // A new file, which takes its folder's group and default rights as any
  // file created there; a second name of the pane's file would keep those of
  // the work folder.
  void SaveTo(const std::string& path) const override;

  // Hands the text to `use` piece by piece; false when reading fails or `use`
  // returns false.
  bool ForEachPiece(const std::function<bool(std::string_view)>& use) const;

 private:
  // Whether the pane holds text in a file that no other name shares.
  bool HasStorageOfItsOwn() const;

  std::string backing_path_;
  bool empty_ = true;
};

}  // namespace kelvaro
