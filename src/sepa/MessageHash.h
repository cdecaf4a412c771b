#pragma once
#include <string>
#include <string_view>

// The hash value a container carries for one message: SHA-256 over the document text as it is
// written (German letters spelled out or UTF-8 encoded), without the white space at both ends,
// as 64 upper-case hex digits. insertXsiNamespace adds the xmlns:xsi declaration to the Document
// start tag first (the first message of a container is hashed as if it stood alone);
// dropCrBeforeLf hashes LF line ends instead of CR LF. Empty when hashing fails.
std::string ComputeMessageHash(std::string_view document, bool keepGermanLetters,
                               bool insertXsiNamespace, bool dropCrBeforeLf);
