// Feeds arbitrary bytes (pages up to 1 MB: run with -max_len=1048576) to the HTML tokenizer,
// with and without attribute splitting, and walks every node and attribute the way the
// renderers do. Every tag's text is a piece of the page, so the node texts and attribute
// names and values of one parse together stay within a small multiple of the page's size:
// anything more (a tag's text running on past its ">") is reported as a finding.

#include "htmlparser.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
class SplitAllParser : public xcc::HtmlParser
{
public:
    void onParseAttributes(xcc::HtmlNode *node) override { parseAttributes(node); }
};

// Node texts, attribute names and values may each copy the page once; the slack covers the
// shared line-break texts.
std::size_t textBound(std::size_t inputSize)
{
    return 3 * inputSize + 64;
}

std::size_t walk(const xcc::HtmlParser &parser, std::size_t inputSize)
{
    std::size_t sum = 0;
    const int count = parser.getHtmlNodeCount();
    for (int i = 0; i < count; ++i) {
        const xcc::HtmlNode *node = parser.getHtmlNode(i);
        if (std::strlen(node->tagName) > xcc::MAX_HTML_TAG_LENGTH)
            __builtin_trap();
        if (node->text)
            sum += std::strlen(node->text);
        for (int a = 0; a < node->attributeCount; ++a) {
            const xcc::HtmlAttribute *attribute = xcc::HtmlParser::getAttribute(node, a);
            if (attribute->name)
                sum += std::strlen(attribute->name);
            if (attribute->value)
                sum += std::strlen(attribute->value);
        }
    }
    if (parser.getHtmlNode(count)->type != xcc::NODE_NULL)
        __builtin_trap();
    if (sum > textBound(inputSize))
        __builtin_trap();   // node text grew beyond the page
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);   // zero-terminated
    SplitAllParser all;
    all.parseHtml(text.c_str(), true);
    walk(all, size);
    xcc::HtmlParser plain;
    plain.parseHtml(text.c_str(), size % 2 == 0);
    walk(plain, size);
    for (int i = 0; i < plain.getHtmlNodeCount(); ++i)
        xcc::HtmlParser::parseAttributes(plain.getHtmlNode(i));
    walk(plain, size);
    return 0;
}
