#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace picture_check {

// Which file a name stands for: the same device and inode, whatever the name or link.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file `name` ends at (links followed), or nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& name);

// Where the decoded picture goes, and how, decided before anything is written so that a
// refusal touches nothing:
// - standard output, for "-" or a name of the file that standard output already is;
// - a file that is no regular file (a device, a pipe, a terminal), opened and written as
//   it is, and never removed;
// - a regular file, new or not, written into a new file in the folder it is in (the folder
//   of the file a link ends at, so that a link stays a link) and then renamed over it, so
//   that it is either the whole new picture or untouched. The new file gets the old one's
//   permissions and owner (as far as this user may give them), or those of any new file.
// A name that is the input file itself is refused.
class OutputTarget {
 public:
  // Throws base::Exception when `name` can't or mustn't be written: it is the input (or
  // standard output is), a folder, or a file this user may not write.
  OutputTarget(std::string name, const std::optional<FileIdentity>& input);

  bool IsStandardOutput() const { return kind_ == Kind::kStandardOutput; }

  // Writes `header` and then `body` as the whole of the output; throws base::Exception
  // when that fails, leaving a regular file as it was.
  void Write(const std::string& header, const void* body, std::size_t body_size) const;

 private:
  enum class Kind { kStandardOutput, kDirect, kReplace };

  void WriteDirect(const std::string& header, const void* body, std::size_t body_size) const;
  void WriteReplacing(const std::string& header, const void* body, std::size_t body_size) const;
  // "Cannot write file "<absolute name>". " or, for a file that isn't there yet,
  // "Cannot create file ...".
  std::string FailurePrefix() const;

  std::string name_;
  Kind kind_ = Kind::kReplace;
  // The file now there, if any.
  std::optional<struct stat> existing_;
  // For kReplace: the name the links end at.
  std::string final_name_;
};

}  // namespace picture_check
