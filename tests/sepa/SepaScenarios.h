#pragma once
#include <memory>
#include <string>

#include "sepa/CDtaSepa.h"

// The models behind the hand-written documents in data/. Texts are given in UTF-8 here and
// stored as Windows-1252, as the conversion run stores them.
namespace scenarios {

std::string Cp(const char* utf8);   // UTF-8 literal -> Windows-1252

// The fixtures are named by the variant numbers older versions of the program used: 5 to 10,
// 5/6 for 2.5/2.6, 7/8 for 2.7-2.9, 9/10 for 3.0-3.6, 12 for 3.7 ff., odd numbers containers.
OutputFormat FormatOfCode(int formatCode);

// The CreDtTm of every scenario container, so that containers can be reproduced exactly.
extern const DateTime kContainerTime;

// A file object with the usual prefix; format set, no messages yet.
std::unique_ptr<CDtaSepa> NewFile(int formatCode, Instrument instrument);
CPainNachricht* AddMessage(CDtaSepa& file, const char* partyUtf8, const DateTime& created);

// Two blocks of two transfers: batch booking true and false, a proposed and an empty block
// reference, umlauts, ampersands, characters outside the SEPA sets, a purpose code, an empty
// reference and a remittance text cut at 140 characters.
std::unique_ptr<CDtaSepa> CreditFull(int formatCode);
// One block with one transfer, created in July; the block keeps its reference "R1".
std::unique_ptr<CDtaSepa> CreditSmall(int formatCode);
// CreditSmall plus a second message of another ordering party (for containers).
std::unique_ptr<CDtaSepa> CreditTwoMessages(int formatCode);
// One block of six debits: no amendment (old creditor name only), each amendment kind alone,
// all together.
std::unique_ptr<CDtaSepa> DebitAmendments(int formatCode, Instrument instrument);
// One debit; the mandate reference depends on the version (umlaut for 2.5/2.6, "&" and an
// amended "&" reference for 3.x) so that every document stays schema-valid.
std::unique_ptr<CDtaSepa> DebitSmall(int formatCode, Instrument instrument);
// DebitSmall plus a second message of another creditor (for containers).
std::unique_ptr<CDtaSepa> DebitTwoMessages(int formatCode, Instrument instrument);

}  // namespace scenarios
