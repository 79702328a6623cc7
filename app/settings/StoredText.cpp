/*
 * Validates, cuts and cleans UTF-8 text held in fixed character fields of the records.
 * sequenceLength judges one position at a time; replaceInvalidUtf8 walks a text with it and
 * substitutes each rejected byte. storeFieldText chains the steps for writing: cut at the first
 * zero, replace bad bytes with '?', shorten at a character boundary to leave room for the
 * terminator, copy, and zero-pad. fieldText, displayText and profileLabelText serve the reading
 * side.
 */
#include "app/settings/StoredText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pelmo::app {

namespace {

[[nodiscard]] bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the bit form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts at `text[at]`, or 0 when
// none does (a stray continuation byte, an overlong form, a surrogate, a code
// point above U+10FFFF or a sequence cut short).
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    // Callers pass at < text.size(), and indexes above 0 are read only after the length check
    // below, so no read leaves the text.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    unsigned char lead = byte(0);
    std::size_t length = 0;
    // The second byte's range is narrowed per lead byte. E0 needs A0..BF (lower values would be
    // overlong), ED needs 80..9F (higher values would be surrogates), F0 needs 90..BF (lower would
    // be overlong), and F4 needs 80..8F (higher would exceed U+10FFFF).
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong two-byte forms. Bare
    // continuation bytes and F5..FF fall to the final else and return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    // The sequence would run past the end of the text.
    if (text.size() - at < length)
        return 0;
    if (byte(1) < secondLow || byte(1) > secondHigh)
        return 0;
    // Bytes after the second need only the plain continuation form.
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(byte(i)))
            return 0;
    return length;
}

} // namespace

std::string_view fieldText(const char* field, std::size_t size)
{
    // memchr is bounded by size, so a field with no zero is read only up to its last byte.
    // Example: char[8] holding "abc\0" gives length 3, and eight non-zero bytes give length 8.
    const void* zero = std::memchr(field, '\0', size);
    return {field, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : size};
}

void storeFieldText(char* field, std::size_t size, std::string_view text)
{
    // With no room even for the terminating zero, the field is left untouched.
    if (size == 0)
        return;
    // find returns npos when there is no zero, and substr(0, npos) then keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::string valid = replaceInvalidUtf8(text, "?");
    // Example: size 3 leaves maxBytes 2 for "hé" (68 C3 A9). Byte 2, A9, is a continuation byte,
    // so the cut moves back to 1 and "h" is stored.
    std::string_view kept = truncateUtf8(valid, size - 1);
    std::memcpy(field, kept.data(), kept.size());
    // Zeroing everything after the kept text ensures the field is terminated and no earlier text
    // remains in it.
    std::memset(field + kept.size(), 0, size - kept.size());
}

std::string_view truncateUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // The text is valid UTF-8 here, and text[cut] exists because cut < text.size(). Stepping back
    // past continuation bytes lands on a lead byte, which becomes the first byte dropped.
    std::size_t cut = maxBytes;
    while (cut > 0 && isContinuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return text.substr(0, cut);
}

std::string replaceInvalidUtf8(std::string_view text, std::string_view replacement)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            result += replacement;
            ++at;
        } else {
            result.append(text.substr(at, length));
            at += length;
        }
    }
    return result;
}

std::string displayText(std::string_view stored)
{
    return replaceInvalidUtf8(stored, "\xEF\xBF\xBD");
}

std::string profileLabelText(std::string_view storedFileName)
{
    std::string text = displayText(storedFileName);
    constexpr std::string_view extension = ".zrp";
    // The strict > keeps a name that is exactly ".zrp". Only the stored characters are lowered,
    // against the lowercase literal, so "Game.ZRP" becomes "Game".
    if (text.size() > extension.size()) {
        const std::string_view tail = std::string_view(text).substr(text.size() - extension.size());
        if (std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            text.resize(text.size() - extension.size());
    }
    return text;
}

} // namespace pelmo::app
