#pragma once
// What the check tests share: our writer's golden documents, the shipped schemas, and small
// edits of a document that must find their place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/PainCheck.h"
#include "support/TestSupport.h"

inline std::string Golden(const std::string& name)
{
    return ReadFileText(std::string(ORBELIN_SOURCE_DIR) + "/tests/sepa/data/" + name);
}

inline std::string SchemaDir()
{
    return std::string(ORBELIN_SOURCE_DIR) + "/schemas";
}

// The text with the first from replaced by to; a from that is not there fails the test.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The findings one per line, as the command prints them: for failure messages.
inline std::string Describe(const std::vector<CheckFinding>& findings)
{
    std::string text;
    for (const CheckFinding& finding : findings)
        text += FindingText(finding) + "\n";
    return text;
}
