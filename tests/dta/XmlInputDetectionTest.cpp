// A file that is no DTA file but begins like XML goes to the pain reader; everything else keeps
// the "no DTA file" answer.
#include <gtest/gtest.h>

#include <string>

#include "dta/DtaFileType.h"
#include "support/TestSupport.h"

TEST(XmlInputDetection, FirstBytesDecide)
{
    struct Case {
        std::string firstBytes;
        bool xml;
    };
    const Case kCases[] = {
        {"<?xml version=\"1.0\"?><Document/>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", true},
        {"\r\n  \t<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\">", true},
        {"<p:Document xmlns:p=\"x\">", true},
        {"0128A", false},
        {"", false},
        {"   \r\n", false},
        {"\xEF\xBB\xBF", false},
        {"Kein XML <Document>", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(LooksLikeXml(c.firstBytes), c.xml) << c.firstBytes;
}

TEST(XmlInputDetection, FileIsReadOnlyAsFarAsNeeded)
{
    TempDir dir;
    dir.Write("a.xml", "\xEF\xBB\xBF\r\n<Document/>");
    dir.Write("b.dta", std::string(300, '0'));
    EXPECT_TRUE(LooksLikeXmlFile(dir.File("a.xml")));
    EXPECT_FALSE(LooksLikeXmlFile(dir.File("b.dta")));
    EXPECT_FALSE(LooksLikeXmlFile(dir.File("missing.xml")));
    EXPECT_EQ(DetectDtaFileTypeOfFile(dir.File("a.xml")), DtaFileType::NotDta);
}
