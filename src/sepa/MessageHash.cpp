#include "sepa/MessageHash.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/sha.h>

#include "sepa/FormatCode.h"
#include "sepa/SepaText.h"

namespace {

constexpr std::size_t kSlice = 1 << 16;

// Feeds the converted form of `part` to the hash in slices, so a large message never needs a
// second full copy in memory.
void Feed(CryptoPP::SHA256& hash, std::string& buffer, std::string_view part, char next,
          bool keepGermanLetters, bool dropCrBeforeLf)
{
    for (std::size_t offset = 0; offset < part.size(); offset += kSlice) {
        std::string_view slice = part.substr(offset, kSlice);
        char after = offset + kSlice < part.size() ? part[offset + kSlice] : next;
        buffer.clear();
        AppendConvertedText(buffer, slice, keepGermanLetters, dropCrBeforeLf, after);
        hash.Update(reinterpret_cast<const CryptoPP::byte*>(buffer.data()), buffer.size());
    }
}

}  // namespace

std::string ComputeMessageHash(std::string_view document, bool keepGermanLetters,
                               bool insertXsiNamespace, bool dropCrBeforeLf)
{
    // Converting letters neither adds nor removes white space, so trimming first is the same.
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    std::size_t first = document.find_first_not_of(kWhiteSpace);
    std::string_view body;
    if (first != std::string_view::npos)
        body = document.substr(first, document.find_last_not_of(kWhiteSpace) + 1 - first);

    try {
        CryptoPP::SHA256 hash;
        std::string buffer;
        std::size_t tagEnd = insertXsiNamespace ? body.find('>') : std::string_view::npos;
        if (tagEnd == std::string_view::npos) {
            Feed(hash, buffer, body, '\0', keepGermanLetters, dropCrBeforeLf);
        } else {
            const std::string declaration = " xmlns:xsi=\"" + std::string(kXsiNamespace) + "\"";
            Feed(hash, buffer, body.substr(0, tagEnd), ' ', keepGermanLetters, dropCrBeforeLf);
            Feed(hash, buffer, declaration, '>', keepGermanLetters, dropCrBeforeLf);
            Feed(hash, buffer, body.substr(tagEnd), '\0', keepGermanLetters, dropCrBeforeLf);
        }
        CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
        hash.Final(digest);
        static const char kHex[] = "0123456789ABCDEF";
        std::string hex;
        for (CryptoPP::byte b : digest) {
            hex += kHex[b >> 4];
            hex += kHex[b & 0x0F];
        }
        return hex;
    } catch (const CryptoPP::Exception&) {
        // A message without hash is still written, only without HashValue and HashAlgorithm.
        return {};
    }
}
