/*
 * Answers questions about paths and files through std::filesystem, and builds UTF-8 texts and file
 * names. getFileName() works on the result of getFullPath(), so both resolve ".." the same way. On
 * a system error getFileSize() and findFirstFileName() throw, except that a missing file has size
 * 0, while getFullPath() gives an empty path.
 */
#include "Common/Files/FileUtils.h"

#include "Common/Errors/Messages.h"
#include "Common/Errors/OrtivelException.h"

#include <algorithm>
#include <filesystem>

namespace ortivel {
namespace {

namespace fs = std::filesystem;

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kSurrogatesOfAKind = 0x400;
constexpr char32_t kFirstPairedCodePoint = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

/// Reads one character of a terminated text and steps past it.
char32_t takeCodePoint(const wchar_t*& text)
{
    const auto unit = static_cast<char32_t>(*text++);
    // The subtraction is unsigned, so a unit below the range wraps to a huge number and one
    // comparison checks both ends. 0xD83D 0xDE00 gives high 0x3D and low 0x200, hence 0x10000 +
    // 0xF400 + 0x200 = 0x1F600. The caller must not pass the terminator itself, because the next
    // unit is read too.
    const char32_t high = unit - kFirstHighSurrogate;
    const char32_t low = static_cast<char32_t>(*text) - kFirstLowSurrogate;
    if (high < kSurrogatesOfAKind && low < kSurrogatesOfAKind) {
        ++text;
        return kFirstPairedCodePoint + high * kSurrogatesOfAKind + low;
    }
    // Twice the count spans both kinds, 0xD800 to 0xDFFF. The unit after a lone surrogate is left
    // for the next call.
    const bool isLoneSurrogate = high < 2 * kSurrogatesOfAKind;
    return isLoneSurrogate || unit > kLastCodePoint ? kReplacementCharacter : unit;
}

} // namespace

std::int64_t getFileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error == std::errc::no_such_file_or_directory)
        return 0;
    if (error)
        throw OrtivelException(formatCannotOpenFile(path, error.value()), ErrorCode::AccessDenied, error.value());
    return static_cast<std::int64_t>(size);
}

std::string findFirstFileName(const std::string& directory)
{
    std::error_code error;
    for (fs::directory_iterator entry(directory, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        // An entry whose type cannot be read counts as a file, since is_directory() gives false on
        // an error.
        std::error_code ignored;
        if (!entry->is_directory(ignored))
            return entry->path().filename();
    }
    // A missing folder is reported like an empty one.
    if (error && error != std::errc::no_such_file_or_directory)
        throw OrtivelException(formatUnexpectedError(error.value()));
    throw OrtivelException(formatArchiveIsEmpty());
}

std::string getFileDirectory(std::string_view path)
{
    const std::size_t last = path.rfind('/');
    return std::string(path.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

std::string getFileName(std::string_view path)
{
    return fs::path(getFullPath(path)).filename();
}

std::string getFullPath(std::string_view path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    // Behind a link ".." leads elsewhere than the text suggests, so only the file system can resolve it.
    const bool climbs = std::find(absolute.begin(), absolute.end(), "..") != absolute.end();
    // If /data/link points to /srv/a, "/data/link/../x" is /srv/x, while the text alone would give
    // /data/x.
    return climbs ? fs::weakly_canonical(absolute, error) : absolute.lexically_normal();
}

std::string withTrailingBackslash(std::string_view path)
{
    // An empty path stays empty, as a lone '/' would make it the root.
    return std::string(path) + (path.empty() || isSeparator(path.back()) ? "" : "/");
}

std::string wideToUtf8(const wchar_t* text)
{
    std::u32string codePoints;
    while (text && *text)
        codePoints += takeCodePoint(text);
    // A path converts between the Unicode encodings without a locale.
    const std::u8string utf8 = fs::path(codePoints).u8string();
    return {utf8.begin(), utf8.end()};
}

std::string makeFileName(std::string_view first, std::string_view second)
{
    std::string name = std::string(first) + '_' + std::string(second);
    std::erase_if(name, isSeparator);
    return name;
}

} // namespace ortivel
