#include "ui/resources/RgbaConversion.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PELMO_WIDE_VECTORS 1
#endif

namespace pelmo::ui {

namespace {

// Four pixels in one vector; the compilers lower these to the target's vector
// instructions (SSE2 on x86-64).
using Lanes = std::uint32_t __attribute__((vector_size(16)));

constexpr Lanes splat(std::uint32_t value)
{
    return Lanes{value, value, value, value};
}

Lanes loadLanes(const std::uint8_t* bytes)
{
    Lanes lanes;
    std::memcpy(&lanes, bytes, sizeof lanes);
    return lanes;
}

// Whether every lane of a comparison's result is true. The lanes are tested
// in registers: a round trip through memory costs more than the conversion.
[[nodiscard]] bool allTrue(Lanes comparison)
{
#if defined(__SSE2__)
    return _mm_movemask_epi8(std::bit_cast<__m128i>(comparison)) == 0xFFFF;
#else
    return (comparison[0] & comparison[1] & comparison[2] & comparison[3]) == ~std::uint32_t{0};
#endif
}

// Opaque pixels R, G, B, A, read as little-endian words 0xAABBGGRR, as
// 0xAARRGGBB, those equal to `mask` made transparent.
Lanes swapRedBlue(Lanes rgba, Lanes mask, Lanes& keyed)
{
    Lanes four = (rgba & splat(0xFF00FF00)) | ((rgba >> 16) & splat(0xFF)) | ((rgba & splat(0xFF)) << 16);
    Lanes matches = std::bit_cast<Lanes>(four == mask);
    keyed |= matches;
    return four & ~matches;
}

#if PELMO_WIDE_VECTORS
// Thirty-two pixels a group, in four AVX2 vectors; the byte shuffle swaps red
// and blue in one instruction. Compiled for AVX2 whatever the target, and
// only called once the processor is known to have it.
__attribute__((target("avx2"))) bool convertWide(std::uint8_t* bytes, std::size_t count, std::uint32_t mask)
{
    constexpr std::size_t group = 32;
    const std::size_t vectorCount = count - count % group;
    const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, //
                                          2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i masks = _mm256_set1_epi32(static_cast<int>(mask));
    __m256i keyed = _mm256_setzero_si256();
    bool hasAlpha = false;
    for (std::size_t x = 0; x < vectorCount; x += group) {
        auto* at = reinterpret_cast<__m256i*>(bytes + 4 * x);
        __m256i a = _mm256_loadu_si256(at);
        __m256i b = _mm256_loadu_si256(at + 1);
        __m256i c = _mm256_loadu_si256(at + 2);
        __m256i d = _mm256_loadu_si256(at + 3);
        __m256i all = _mm256_and_si256(_mm256_and_si256(a, b), _mm256_and_si256(c, d));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(all, alpha), alpha)) != -1) {
            hasAlpha |= RgbaConversion::convertEachPixel(bytes + 4 * x, group, mask);
            continue;
        }
        a = _mm256_shuffle_epi8(a, swap);
        b = _mm256_shuffle_epi8(b, swap);
        c = _mm256_shuffle_epi8(c, swap);
        d = _mm256_shuffle_epi8(d, swap);
        __m256i keyA = _mm256_cmpeq_epi32(a, masks);
        __m256i keyB = _mm256_cmpeq_epi32(b, masks);
        __m256i keyC = _mm256_cmpeq_epi32(c, masks);
        __m256i keyD = _mm256_cmpeq_epi32(d, masks);
        keyed = _mm256_or_si256(keyed, _mm256_or_si256(_mm256_or_si256(keyA, keyB), _mm256_or_si256(keyC, keyD)));
        _mm256_storeu_si256(at, _mm256_andnot_si256(keyA, a));
        _mm256_storeu_si256(at + 1, _mm256_andnot_si256(keyB, b));
        _mm256_storeu_si256(at + 2, _mm256_andnot_si256(keyC, c));
        _mm256_storeu_si256(at + 3, _mm256_andnot_si256(keyD, d));
    }
    hasAlpha |= _mm256_testz_si256(keyed, keyed) == 0;
    hasAlpha |= RgbaConversion::convertEachPixel(bytes + 4 * vectorCount, count - vectorCount, mask);
    return hasAlpha;
}
#endif

} // namespace

bool RgbaConversion::convertEachPixel(std::uint8_t* bytes, std::size_t count, std::uint32_t mask)
{
    bool hasAlpha = false;
    for (std::size_t x = 0; x < count; ++x, bytes += 4) {
        std::uint32_t alpha = bytes[3];
        std::uint32_t red = bytes[0];
        std::uint32_t green = bytes[1];
        std::uint32_t blue = bytes[2];
        if (alpha != 255) {
            red = red * alpha / 255;
            green = green * alpha / 255;
            blue = blue * alpha / 255;
            hasAlpha = true;
        }
        std::uint32_t pixel = alpha << 24 | red << 16 | green << 8 | blue;
        if (pixel == mask) {
            pixel = 0;
            hasAlpha = true;
        }
        std::memcpy(bytes, &pixel, sizeof pixel);
    }
    return hasAlpha;
}

// Skin pictures are nearly all opaque, and an opaque pixel only has its bytes
// reordered, which is done sixteen pixels at a time; a group of sixteen with
// some alpha is converted one pixel at a time.
bool RgbaConversion::convertWithBaselineVectors(std::uint8_t* bytes, std::size_t count, std::uint32_t mask)
{
    if constexpr (std::endian::native != std::endian::little)
        return convertEachPixel(bytes, count, mask);
    constexpr std::size_t group = 16;
    const std::size_t vectorCount = count - count % group;
    const Lanes masks = splat(mask);
    bool hasAlpha = false;
    Lanes keyed = splat(0);
    for (std::size_t x = 0; x < vectorCount; x += group) {
        std::uint8_t* at = bytes + 4 * x;
        Lanes a = loadLanes(at);
        Lanes b = loadLanes(at + 16);
        Lanes c = loadLanes(at + 32);
        Lanes d = loadLanes(at + 48);
        if (!allTrue(std::bit_cast<Lanes>((a & b & c & d & splat(0xFF000000)) == splat(0xFF000000)))) {
            hasAlpha |= convertEachPixel(at, group, mask);
            continue;
        }
        a = swapRedBlue(a, masks, keyed);
        b = swapRedBlue(b, masks, keyed);
        c = swapRedBlue(c, masks, keyed);
        d = swapRedBlue(d, masks, keyed);
        std::memcpy(at, &a, sizeof a);
        std::memcpy(at + 16, &b, sizeof b);
        std::memcpy(at + 32, &c, sizeof c);
        std::memcpy(at + 48, &d, sizeof d);
    }
    hasAlpha |= !allTrue(keyed == splat(0));
    hasAlpha |= convertEachPixel(bytes + 4 * vectorCount, count - vectorCount, mask);
    return hasAlpha;
}

bool RgbaConversion::hasWideVectors()
{
#if PELMO_WIDE_VECTORS
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

bool RgbaConversion::convertWithWideVectors(std::uint8_t* bytes, std::size_t count, std::uint32_t mask)
{
#if PELMO_WIDE_VECTORS
    if (hasWideVectors())
        return convertWide(bytes, count, mask);
#endif
    return convertWithBaselineVectors(bytes, count, mask);
}

bool RgbaConversion::convert(std::uint8_t* bytes, std::size_t count, std::uint32_t mask)
{
    return convertWithWideVectors(bytes, count, mask);
}

} // namespace pelmo::ui
