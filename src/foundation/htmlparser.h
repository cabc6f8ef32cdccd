#pragma once
// A small HTML tokenizer: cuts a zero-terminated 8-bit HTML text into a flat list of text,
// start-tag, end-tag and comment nodes (no tree, no entity decoding), and splits a tag's
// attribute text into name/value pairs on request. The article and question renderers
// subclass HtmlParser and walk its nodes by index. MemBuffer is the growable byte buffer of
// the callers' input text and of attribute records split after a parse.
//
// Node texts, attribute names and values and attribute records made during a parse live in
// one arena that the parser keeps and reuses: they stay valid until the next parse, a
// cleanHtmlNodes() or the parser's end, whatever happens to the input text.

#include <cstddef>
#include <memory>
#include <vector>

namespace xcc {

class HtmlTextArena;

// A heap block from the C allocator. The bytes between the used size and the capacity are
// always zero, so text appended without its own terminator still reads as terminated.
class MemBuffer
{
public:
    // -1: 256 bytes; 0: no block yet; otherwise that many bytes. All zero.
    explicit MemBuffer(int initialSize = -1);
    virtual ~MemBuffer();
    MemBuffer(const MemBuffer &) = delete;
    MemBuffer &operator=(const MemBuffer &) = delete;

    void *getData() const { return m_data; }
    std::size_t getDataSize() const { return m_size; }
    std::size_t getBufferSize() const { return m_capacity; }

    // Makes room for n more bytes; returns the address just past the used bytes.
    // The used size does not change.
    void *ensureSpace(std::size_t n);
    // Sets the used size: grows the block when needed, zeroes the bytes dropped when shrinking.
    void resize(std::size_t size);
    // Appends n bytes (copied) and returns their address in the buffer.
    void *appendData(const void *data, std::size_t n);
    // Zeroes the used bytes and sets the used size to 0 (the block is kept).
    void clear();
    // Without keep the buffer is cleared first. A null text returns false; otherwise the
    // text's bytes (and a zero byte when asked) are appended and outLength gets its length.
    bool appendText(const char *text, bool keep = false, bool appendZero = true,
                    std::size_t *outLength = nullptr);

private:
    friend class HtmlParser;
    // A fixed view of bytes that the parser's arena owns: never grown, cleared nor freed.
    MemBuffer(char *data, std::size_t size);

    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_view = false;
};

enum HtmlNodeType {
    NODE_NULL = 0,        // the end marker after the last node
    NODE_START_TAG = 1,
    NODE_END_TAG = 2,
    NODE_CONTENT = 3,     // text, also a CDATA section
    NODE_REMARKS = 4      // comment
};

enum HtmlNodeFlag {
    FLAG_SELF_CLOSING_TAG = 1,
    FLAG_CDATA_BLOCK = 2,
    FLAG_NEED_FREE_TEXT = 4   // the text is the parser's own copy (not a shared line break)
};

enum HtmlAttributeFlag {
    // Set on attributes split after the parse: their texts are separate heap blocks.
    FLAG_NEED_FREE_NAME = 1,
    FLAG_NEED_FREE_VALUE = 2
};

enum HtmlTagId {
    TAG_UNKNOWN = 0,
    TAG_SCRIPT = 1,
    TAG_STYLE = 2,
    TAG_TEXTAREA = 3,
    TAG_A = 11,
    TAG_BODY = 27,
    TAG_FRAME = 54,
    TAG_IFRAME = 68,
    TAG_IMG = 69,
    TAG_META = 82,
    TAG_TITLE = 118
};

enum { MAX_HTML_TAG_LENGTH = 15 };

struct HtmlAttribute {
    char *name;     // null when the attribute text starts with "="
    char *value;    // null for an attribute without "="
    int flags;      // HtmlAttributeFlag
};

struct HtmlNode {
    int type;                               // HtmlNodeType
    int tagId;                              // HtmlTagId or what onIdentifyHtmlTag returned
    char tagName[MAX_HTML_TAG_LENGTH + 1];  // empty for text and comments
    char *text;                             // attribute text of a tag; content otherwise
    int attributeCount;
    MemBuffer *attributes;                  // HtmlAttribute records, or null
    int flags;                              // HtmlNodeFlag
};

class HtmlParser
{
public:
    HtmlParser();
    virtual ~HtmlParser();
    HtmlParser(const HtmlParser &) = delete;
    HtmlParser &operator=(const HtmlParser &) = delete;

    // Called for every start or end tag that is not script, style or textarea.
    virtual int onIdentifyHtmlTag(const char *tagName, int nodeType);
    // Called for a start tag with attribute text when the parse splits attributes.
    virtual void onParseAttributes(HtmlNode *node);
    // Called for every completed node in document order; false stops the parse.
    virtual bool onNodeReady(HtmlNode *node);

    // Replaces the node list with the nodes of html (zero-terminated; null or empty gives
    // only the end marker).
    void parseHtml(const char *html, bool parseAttributes = false);
    int getHtmlNodeCount() const;
    // 0 .. count - 1 are the nodes, count the end marker; null outside that range.
    HtmlNode *getHtmlNode(int index) const;
    // Valid for index below node->attributeCount.
    static const HtmlAttribute *getAttribute(const HtmlNode *node, int index);
    // Splits the node's attribute text once (never for a "!DOCTYPE" declaration).
    static void parseAttributes(HtmlNode *node);
    void cleanHtmlNodes();

private:
    static void splitAttributeText(const char *text, HtmlNode *node, HtmlTextArena *arena);
    static void freeHtmlNode(HtmlNode *node);
    HtmlNode *newHtmlNode();
    char *textAt(const char *begin, const char *end);
    bool emitText(const char *begin, const char *end, int type, int flags);
    bool emitTag(const char *begin, const char *close, bool splitAttributes, bool rawText[3]);

    std::vector<HtmlNode> m_nodes;
    std::unique_ptr<HtmlTextArena> m_arena;
    const char *m_input = nullptr;   // the text being parsed
    char *m_copy = nullptr;          // its copy in the arena, where the node texts are
    unsigned long m_heapSplitsAtParse = 0;
};

} // namespace xcc
