// Feeds arbitrary bytes to the HTML tokenizer, with and without attribute splitting, and
// walks every node and attribute the way the renderers do.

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

std::size_t walk(const xcc::HtmlParser &parser)
{
    std::size_t sum = 0;
    const int count = parser.getHtmlNodeCount();
    for (int i = 0; i < count; ++i) {
        const xcc::HtmlNode *node = parser.getHtmlNode(i);
        sum += std::strlen(node->tagName);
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
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);   // zero-terminated
    SplitAllParser all;
    all.parseHtml(text.c_str(), true);
    walk(all);
    xcc::HtmlParser plain;
    plain.parseHtml(text.c_str(), size % 2 == 0);
    walk(plain);
    for (int i = 0; i < plain.getHtmlNodeCount(); ++i)
        xcc::HtmlParser::parseAttributes(plain.getHtmlNode(i));
    walk(plain);
    return 0;
}
