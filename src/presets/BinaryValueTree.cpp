/*
 * Checks a value tree in JUCE's binary stream form by walking the bytes once with a cursor, before
 * JUCE's reader is allowed to see them. A node is a non-empty type name, a counted list of
 * uniquely named properties, then a counted list of child nodes. Each value carries its own byte
 * size, and arrays nest values. Every count is bounded by the bytes left, and nesting is bounded
 * by a depth of 64. readIfWellFormed reads the bytes only when this walk succeeds.
 */
#include "BinaryValueTree.h"

#include <limits>
#include <set>
#include <string_view>

namespace binary_value_tree
{
namespace
{
    // Walks the binary form without building anything, checking every count against the bytes left.
    class Checker
    {
    public:
        Checker (const void* data, size_t size)
            : bytes (static_cast<const uint8_t*> (data))
            , remaining (size)
        {
        }

        bool tree (int depth)
        {
            // Depth is tested first, so nested children fail after 65 levels instead of recursing
            // further.
            if (depth > maxDepth || ! nonEmptyString())
                return false;

            int numProperties = 0;
            if (! count (numProperties))
                return false;

            // A node stores each property once; JUCE would merge a repeated one by comparing the values,
            // which for empty binary values passes a null pointer to memcmp.
            std::set<std::string_view> names;

            for (int i = 0; i < numProperties; ++i)
            {
                // The view points into the caller's buffer, which outlives the set, so names are
                // compared without copying.
                std::string_view name;
                if (! nonEmptyString (&name) || ! names.insert (name).second || ! var (depth))
                    return false;
            }

            int numChildren = 0;
            if (! count (numChildren))
                return false;

            for (int i = 0; i < numChildren; ++i)
                if (! tree (depth + 1))
                    return false;

            return true;
        }

    private:
        static constexpr int maxDepth = 64;

        enum Marker : uint8_t
        {
            intMarker = 1,
            boolTrueMarker = 2,
            boolFalseMarker = 3,
            doubleMarker = 4,
            stringMarker = 5,
            int64Marker = 6,
            arrayMarker = 7,
            binaryMarker = 8,
            undefinedMarker = 9
        };

        bool skip (size_t n)
        {
            if (n > remaining)
                return false;

            bytes += n;
            remaining -= n;
            return true;
        }

        bool nonEmptyString (std::string_view* text = nullptr)
        {
            for (size_t i = 0; i < remaining; ++i)
            {
                if (bytes[i] == 0)
                {
                    if (text != nullptr)
                        *text = {reinterpret_cast<const char*> (bytes), i};

                    // Consumes the text and its terminator. An empty name, or one with no
                    // terminator before the end, fails.
                    return i > 0 && skip (i + 1);
                }
            }

            return false;
        }

        // A compressed int that counts items each taking at least one byte, so it cannot exceed what is left.
        bool count (int& result)
        {
            // For example, a count of 3 with 2 bytes left fails, so a damaged count cannot drive a
            // loop or an allocation beyond the data.
            return compressedInt (result) && result >= 0 && (size_t) result <= remaining;
        }

        bool compressedInt (int& result)
        {
            if (remaining == 0)
                return false;

            // The top bit is the sign and the low seven bits count the little-endian magnitude
            // bytes that follow: 0x01 0x05 reads 5, 0x81 0x05 reads -5, and 0x00 alone reads 0.
            const auto sizeByte = *bytes;
            const auto numBytes = (size_t) (sizeByte & 0x7f);

            if (numBytes > 4 || ! skip (1) || numBytes > remaining)
                return false;

            uint32_t magnitude = 0;
            for (size_t i = 0; i < numBytes; ++i)
                magnitude |= (uint32_t) bytes[i] << (8 * i);

            // This skip cannot fail, since numBytes was checked against remaining above.
            skip (numBytes);

            // Values beyond int's range are damage; negating them as JUCE does would overflow.
            if (magnitude > (uint32_t) std::numeric_limits<int>::max())
                return false;

            result = (sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
            return true;
        }

        bool var (int depth)
        {
            int numBytes = 0;
            if (! count (numBytes))
                return false;

            // Size 0 is a void value with no marker byte.
            if (numBytes == 0)
                return true;

            const auto marker = *bytes;
            // The size includes the marker byte. count already bounded it by remaining, so the
            // marker read is in range.
            const auto payload = (size_t) numBytes - 1;

            switch (marker)
            {
                case intMarker:
                    // Fixed-size kinds must declare exactly their width, while strings and blobs
                    // accept any payload length.
                    return payload == 4 && skip (1 + payload);
                case int64Marker:
                case doubleMarker:
                    return payload == 8 && skip (1 + payload);
                case boolTrueMarker:
                case boolFalseMarker:
                case undefinedMarker:
                    return payload == 0 && skip (1);
                case stringMarker:
                case binaryMarker:
                    return skip (1 + payload);
                case arrayMarker:
                    return array (depth, payload);
                default:
                    return false;
            }
        }

        bool array (int depth, size_t payload)
        {
            // Here remaining still includes the marker, and count bounded payload + 1 by it, so
            // this subtraction cannot wrap.
            const auto end = remaining - payload - 1;
            int numElements = 0;

            if (depth > maxDepth || ! skip (1) || ! count (numElements))
                return false;

            for (int i = 0; i < numElements; ++i)
                if (! var (depth + 1))
                    return false;

            // The elements must fill the declared size exactly; a shortfall or an overrun fails.
            return remaining == end;
        }

        const uint8_t* bytes;
        size_t remaining;
    };
} // namespace

bool isWellFormed (const void* data, size_t sizeInBytes)
{
    // Null or empty input is rejected before any Checker exists.
    return data != nullptr && sizeInBytes > 0 && Checker (data, sizeInBytes).tree (0);
}

juce::ValueTree readIfWellFormed (const void* data, size_t sizeInBytes)
{
    return isWellFormed (data, sizeInBytes) ? juce::ValueTree::readFromData (data, sizeInBytes)
                                            : juce::ValueTree{};
}
} // namespace binary_value_tree
