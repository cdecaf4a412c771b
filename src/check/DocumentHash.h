#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The hash values a container may state for one embedded document, computed while the document's
// bytes stream past: SHA-256 over the bytes from the '<' of the Document start tag to the '>' of
// its end tag, as they stand and with CR LF line ends taken as LF. The first document of a
// container is also accepted as hashed on its own, with the xmlns:xsi declaration a stand-alone
// document carries in its start tag (withXsiForm; only when the tag has none).
class CDocumentHash {
public:
    explicit CDocumentHash(bool withXsiForm);
    ~CDocumentHash();
    CDocumentHash(const CDocumentHash&) = delete;
    CDocumentHash& operator=(const CDocumentHash&) = delete;

    void Add(std::string_view bytes);
    // The accepted values as 64 upper-case hex digits; the second is the LF form of the document
    // as it stands, the one to show when none matches.
    std::vector<std::string> Finish();

private:
    struct Form;
    void Feed(std::string_view bytes);

    std::vector<std::unique_ptr<Form>> forms_;
    bool xsiPending_;
};
