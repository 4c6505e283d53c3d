/*
 * Reads a zip archive back and raises an error unless its contents agree with its own directory
 * and the sheet ends at the expected row. CheckWorkbookWhole takes the list of parts from
 * ReadDirectory, has Unpack stream them through fixed buffers, and compares the totals with the
 * directory's figures. The sheet's last bytes, gathered on the same pass, then go to
 * SheetEndsWithRow. The functions share only the file's position, which they set by seeking before
 * they read.
 */
#include "workbook/workbook_check.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "convert/io_error.h"

namespace kelvaro {

namespace {

// The zip archive's records (PKWARE's APPNOTE): the end of the central
// directory, its entries, and each part's local header.
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kMaxCommentSize = 0xffff;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// How much of the sheet's end is kept to find its last row in.
constexpr std::size_t kSheetTailSize = 4096;
constexpr std::size_t kChunkSize = 64 * 1024;

[[noreturn]] void RaiseNotWhole() { throw IoError(kDiskFull); }

std::uint16_t Read16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// The lowest byte comes first whatever the machine's own order, so the bytes 50 4B 03 04 give
// 0x04034b50, which is kLocalHeader.
std::uint32_t Read32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Reads `size` bytes at `offset`; false when the file ends before them.
bool ReadAt(std::FILE* file, long offset, unsigned char* out, std::size_t size) {
  if (std::fseek(file, offset, SEEK_SET) != 0) return false;
  // Cleared so that an error left by an earlier call is not taken for this read's. A read error
  // throws, while a plain end of file returns false.
  errno = 0;
  const std::size_t got = std::fread(out, 1, size, file);
  if (got == size) return true;
  if (std::ferror(file)) throw IoError::FromErrno(errno, kReadPastEnd);
  return false;
}

// What the directory claims of a part: crc and size are compared with what Unpack really gets, and
// packed_size bounds how much it reads.
struct Part {
  std::string name;
  std::uint16_t method;
  std::uint32_t crc;
  std::uint32_t packed_size;
  std::uint32_t size;
  std::uint32_t header_offset;
};

// The central directory's entries, as its end record finds them.
std::vector<Part> ReadDirectory(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) RaiseNotWhole();
  const long file_size = std::ftell(file);
  if (file_size < static_cast<long>(kEndOfDirectorySize)) RaiseNotWhole();
  const std::size_t tail_size =
      static_cast<std::size_t>(std::min<long>(file_size, kEndOfDirectorySize + kMaxCommentSize));
  std::vector<unsigned char> tail(tail_size);
  if (!ReadAt(file, file_size - static_cast<long>(tail_size), tail.data(), tail_size)) RaiseNotWhole();
  // The end record is the last one with its signature whose comment reaches the file's end.
  std::size_t end = tail_size - kEndOfDirectorySize + 1;
  const unsigned char* record = nullptr;
  // Goes from the last place where the record fits down to 0, and `end` stays at the match for the
  // sums below. The comment length must fit as well as the signature: in a 1000-byte file without
  // a comment the record sits at 978, and 978 + 22 + 0 is 1000.
  while (end-- > 0) {
    const unsigned char* candidate = tail.data() + end;
    if (Read32(candidate) == kEndOfDirectory && end + kEndOfDirectorySize + Read16(candidate + 20) == tail_size) {
      record = candidate;
      break;
    }
  }
  if (record == nullptr) RaiseNotWhole();
  const std::uint16_t count = Read16(record + 10);
  const std::uint32_t directory_size = Read32(record + 12);
  const std::uint32_t directory_offset = Read32(record + 16);
  const long end_offset = file_size - static_cast<long>(tail_size - end);
  // The directory must end exactly where the end record begins, at 978 in that example, so bytes
  // missing or added between them are refused, as is an archive of no parts.
  if (count == 0 || static_cast<long>(directory_offset) + static_cast<long>(directory_size) != end_offset) {
    RaiseNotWhole();
  }

  std::vector<unsigned char> directory(directory_size);
  if (!ReadAt(file, directory_offset, directory.data(), directory_size)) RaiseNotWhole();
  std::vector<Part> parts;
  std::size_t at = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (at + kDirectoryEntrySize > directory.size()) RaiseNotWhole();
    const unsigned char* entry = directory.data() + at;
    if (Read32(entry) != kDirectoryEntry) RaiseNotWhole();
    const std::size_t name_size = Read16(entry + 28);
    const std::size_t rest = name_size + Read16(entry + 30) + Read16(entry + 32);
    if (at + kDirectoryEntrySize + rest > directory.size()) RaiseNotWhole();
    parts.push_back({std::string(reinterpret_cast<const char*>(entry) + kDirectoryEntrySize, name_size),
                     Read16(entry + 10), Read32(entry + 16), Read32(entry + 20), Read32(entry + 24),
                     Read32(entry + 42)});
    at += kDirectoryEntrySize + rest;
  }
  if (at != directory.size()) RaiseNotWhole();
  return parts;
}

// What a part's bytes, unpacked, came to: their size, CRC-32 and last bytes.
struct Unpacked {
  // Wider than the directory's 32-bit field, so a part that unpacks to 4 GiB more than stated does
  // not wrap round to a match.
  std::uint64_t size = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  std::string tail;

  void Take(const unsigned char* bytes, std::size_t count, bool keep_tail) {
    size += count;
    crc = crc32(crc, bytes, static_cast<uInt>(count));
    if (!keep_tail) return;
    tail.append(reinterpret_cast<const char*>(bytes), count);
    // Cut only past 8192 bytes, and then to the last 4096, so that small pieces do not shift the
    // text each time.
    if (tail.size() > 2 * kSheetTailSize) tail.erase(0, tail.size() - kSheetTailSize);
  }
};

// Unpacks `part` from its local header on, keeping its tail when asked.
Unpacked Unpack(std::FILE* file, const Part& part, bool keep_tail) {
  unsigned char header[kLocalHeaderSize];
  if (!ReadAt(file, part.header_offset, header, kLocalHeaderSize) || Read32(header) != kLocalHeader) RaiseNotWhole();
  // The name and extra field lengths are read from the local header, whose extra field may differ
  // in length from the directory's.
  const long data = static_cast<long>(part.header_offset + kLocalHeaderSize) + Read16(header + 26) + Read16(header + 28);
  if (std::fseek(file, data, SEEK_SET) != 0) RaiseNotWhole();

  Unpacked unpacked;
  std::vector<unsigned char> in(kChunkSize);
  std::vector<unsigned char> out(kChunkSize);
  std::uint64_t left = part.packed_size;
  z_stream stream{};
  // Negative window bits mean raw deflate data with no zlib header or trailer, which is how zip
  // holds it; the checksum is therefore reckoned in Take.
  if (part.method == kDeflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  int status = Z_OK;
  while (left > 0) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunkSize));
    errno = 0;
    const std::size_t got = std::fread(in.data(), 1, wanted, file);
    if (got != wanted) {
      if (part.method == kDeflated) inflateEnd(&stream);
      if (std::ferror(file)) throw IoError::FromErrno(errno, kReadPastEnd);
      RaiseNotWhole();
    }
    left -= got;
    if (part.method == kStored) {
      unpacked.Take(in.data(), got, keep_tail);
      continue;
    }
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(got);
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      status = inflate(&stream, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) {
        inflateEnd(&stream);
        RaiseNotWhole();
      }
      unpacked.Take(out.data(), out.size() - stream.avail_out, keep_tail);
    } while (stream.avail_out == 0 && status != Z_STREAM_END);
  }
  if (part.method == kDeflated) {
    inflateEnd(&stream);
    // Input that ran out before the deflate stream's own end mark is a part cut short. A packed
    // size of 0 is caught too, status still being Z_OK.
    if (status != Z_STREAM_END) RaiseNotWhole();
  }
  return unpacked;
}

// Whether the sheet's last bytes hold row `rows` as its last row and close the worksheet.
bool SheetEndsWithRow(std::string_view tail, std::size_t rows) {
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.remove_suffix(1);
  if (!tail.ends_with("</worksheet>")) return false;
  const std::size_t last_row = tail.rfind("<row ");
  if (rows == 0) return last_row == std::string_view::npos || tail.find("<sheetData/>") != std::string_view::npos;
  // The closing quote is part of the match, so that a last row of 12 does not pass for row 1.
  return last_row != std::string_view::npos &&
         tail.substr(last_row).starts_with("<row r=\"" + std::to_string(rows) + "\"");
}

}  // namespace

void CheckWorkbookWhole(std::FILE* file, std::size_t rows) {
  bool sheet_seen = false;
  for (const Part& part : ReadDirectory(file)) {
    // Unpack sets up its stream for deflate alone and copies stored bytes as they are, so another
    // method has to stop here.
    if (part.method != kStored && part.method != kDeflated) RaiseNotWhole();
    const bool is_sheet = part.name == kSheetPart;
    const Unpacked unpacked = Unpack(file, part, is_sheet);
    if (unpacked.size != part.size || unpacked.crc != part.crc) RaiseNotWhole();
    if (is_sheet) {
      if (!SheetEndsWithRow(unpacked.tail, rows)) RaiseNotWhole();
      sheet_seen = true;
    }
  }
  // An archive can agree with its directory and still lack the sheet.
  if (!sheet_seen) RaiseNotWhole();
}

}  // namespace kelvaro
