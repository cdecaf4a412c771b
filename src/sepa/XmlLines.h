#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Appends the lines of an XML document straight into a buffer, one element per line. Every line
// begins with the line end of the line before it, so the pieces of a document join without
// knowing about each other. The writers add what goes between the tags (converted, escaped or
// reduced texts, amounts) on top of this.
class CXmlLines {
public:
    // How the lines of a document end and how far each level is indented.
    struct Layout {
        std::string_view lineEnd;   // "\r\n" or "\n"
        int base = 0;               // blanks before every line
        int perLevel = 1;           // blanks per level
    };

    CXmlLines(std::string& out, Layout layout) : out_(out), layout_(layout) {}

    void Open(int level, std::string_view tag)
    {
        Indent(level);
        out_ += '<';
        out_ += tag;
        out_ += '>';
    }
    void Close(int level, std::string_view tag)
    {
        Indent(level);
        EndTag(tag);
    }
    // Text as it is, e.g. the XML declaration or the end of the document.
    void Raw(std::string_view text) { out_ += text; }

protected:
    void Indent(int level)
    {
        out_ += layout_.lineEnd;
        out_.append(static_cast<std::size_t>(layout_.base + layout_.perLevel * level), ' ');
    }
    void EndTag(std::string_view tag)
    {
        out_ += "</";
        out_ += tag;
        out_ += '>';
    }

    std::string& out_;

private:
    Layout layout_;
};
