/*
 * Computes in one pass the SHA-256 values one embedded document may carry. Each Form hashes one
 * variant; every piece of bytes goes to all forms, and only the xsi forms receive the inserted
 * namespace declaration. Finish comes after the last piece and returns the values in construction
 * order.
 */
#include "check/DocumentHash.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include "sepa/OutputFormat.h"

struct CDocumentHash::Form {
    CryptoPP::SHA256 hash;
    bool dropCrBeforeLf = false;
    bool crWaiting = false;   // a CR at the end of the last piece: dropped only if an LF follows

    void Update(std::string_view bytes)
    {
        hash.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    }

    // In the LF form a CR directly before an LF is dropped and any other CR is kept: pieces "a\r"
    // and "\nb" hash as "a\nb", while "a\r" and "b" hash as "a\rb".
    void Add(std::string_view bytes)
    {
        if (!dropCrBeforeLf) {
            Update(bytes);
            return;
        }
        // An empty piece leaves a waiting CR waiting.
        if (bytes.empty())
            return;
        if (crWaiting && bytes.front() != '\n')
            Update("\r");
        crWaiting = false;
        std::size_t start = 0;
        for (std::size_t at; (at = bytes.find('\r', start)) != std::string_view::npos; start = at + 1) {
            Update(bytes.substr(start, at - start));
            if (at + 1 == bytes.size()) {
                crWaiting = true;
                return;
            }
            if (bytes[at + 1] != '\n')
                Update("\r");
        }
        Update(bytes.substr(start));
    }

    std::string Finish()
    {
        if (crWaiting)
            Update("\r");
        CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
        hash.Final(digest);
        std::string hex;
        CryptoPP::StringSource(digest, sizeof digest, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex)));
        return hex;
    }
};

CDocumentHash::CDocumentHash(bool withXsiForm) : xsiPending_(withXsiForm)
{
    // As it stands, its LF form, and for the first document the same two with xmlns:xsi.
    for (int i = 0; i < (withXsiForm ? 4 : 2); ++i) {
        forms_.push_back(std::make_unique<Form>());
        // Odd indexes are the LF forms: 0 as it stands, 1 its LF form, 2 and 3 the same with the
        // declaration.
        forms_.back()->dropCrBeforeLf = i % 2 == 1;
    }
}

CDocumentHash::~CDocumentHash() = default;

void CDocumentHash::Feed(std::string_view bytes)
{
    for (const auto& form : forms_)
        form->Add(bytes);
}

void CDocumentHash::Add(std::string_view bytes)
{
    if (!xsiPending_) {
        Feed(bytes);
        return;
    }
    // The first '>' is taken as the end of the Document start tag; the declaration goes in just
    // before it, for forms 2 and 3 only.
    const std::size_t close = bytes.find('>');
    if (close == std::string_view::npos) {
        Feed(bytes);
        return;
    }
    Feed(bytes.substr(0, close));
    const std::string declaration = " xmlns:xsi=\"" + std::string(kXsiNamespace) + "\"";
    for (std::size_t i = 2; i < forms_.size(); ++i)
        forms_[i]->Add(declaration);
    xsiPending_ = false;
    Feed(bytes.substr(close));
}

std::vector<std::string> CDocumentHash::Finish()
{
    std::vector<std::string> hashes;
    for (const auto& form : forms_)
        hashes.push_back(form->Finish());
    return hashes;
}
