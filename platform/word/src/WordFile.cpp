#include "WordFile.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <utility>
#include <vector>

#include "FileReplace.h"
#include "Utf8.h"
#include "WordServer.h"

// A .docx package read from a file: every entry as stored, the document part
// parsed, and for each top-level table of the document the XML of its rows,
// by the model row each was read into (or added as).
struct WordPackage {
    struct Entry {
        std::string name;
        std::string bytes;
        // The deflated bytes the entry was read as, with the checksum of its
        // bytes, for a save to copy; empty when it was not deflated.
        std::string deflated;
        zip_uint32_t crc;
    };
    struct Row {
        std::shared_ptr<WordRowModel> model;
        pugi::xml_node node;
        std::vector<std::wstring> texts;  // as last read or written
    };
    struct Table {
        std::shared_ptr<WordTableModel> model;
        pugi::xml_node node;
        std::vector<Row> rows;
    };

    std::vector<Entry> entries;
    size_t documentEntry = 0;
    pugi::xml_document document;
    // The element and attribute names of the main namespace, with the
    // prefix the document gives it.
    struct Names {
        std::string body, tbl, tr, tc, p, pPr, r, rPr, t, tab, br, cr, type, txbxContent, sdt,
            sdtPr, sdtEndPr, sdtContent, showingPlcHdr;
    };
    Names names;
    std::vector<Table> tables;

    void setPrefix(const std::string& prefix) {
        names = {prefix + "body",
                 prefix + "tbl",
                 prefix + "tr",
                 prefix + "tc",
                 prefix + "p",
                 prefix + "pPr",
                 prefix + "r",
                 prefix + "rPr",
                 prefix + "t",
                 prefix + "tab",
                 prefix + "br",
                 prefix + "cr",
                 prefix + "type",
                 prefix + "txbxContent",
                 prefix + "sdt",
                 prefix + "sdtPr",
                 prefix + "sdtEndPr",
                 prefix + "sdtContent",
                 prefix + "showingPlcHdr"};
    }
};

namespace {

using Entry = WordPackage::Entry;

// A part larger than this, or a package larger in all, is not read: a few
// bytes of a zip file can claim to unpack to gigabytes.
constexpr zip_uint64_t partLimit = 64u << 20;
constexpr zip_uint64_t packageLimit = 256u << 20;

const char* const mainNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const officeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
// The XML is kept as written: whitespace-only text (a space in a run is
// text), the declaration, comments and processing instructions.
constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_ws_pcdata |
                                  pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;
constexpr unsigned saveOptions = pugi::format_raw | pugi::format_no_declaration;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Keeps the deflated bytes of an entry that is stored deflated, no larger
// than it unpacks to, and was read whole; an entry whose deflated bytes
// cannot be read keeps none, and is deflated again when saved.
void readDeflated(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, Entry& entry) {
    constexpr zip_uint64_t needed = ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((stat.valid & needed) != needed || stat.comp_method != ZIP_CM_DEFLATE ||
        stat.comp_size > stat.size || stat.comp_size == 0)
        return;
    std::unique_ptr<zip_file_t, EntryCloser> file(
        zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (file == nullptr) return;
    std::string deflated(static_cast<size_t>(stat.comp_size), '\0');
    if (zip_fread(file.get(), deflated.data(), stat.comp_size) !=
        static_cast<zip_int64_t>(stat.comp_size))
        return;
    entry.deflated = std::move(deflated);
    entry.crc = stat.crc;
}

// Reads every entry of the archive, within the limits; false for an entry
// that cannot be read whole or is too large, and for a name given twice: the
// package is then not one document (readers differ on which entry is meant),
// and it could not be saved as it was read.
bool readEntries(zip_t* archive, std::vector<Entry>& entries) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_uint64_t total = 0;
    std::set<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE)) != (ZIP_STAT_NAME | ZIP_STAT_SIZE) ||
            stat.size > partLimit || (total += stat.size) > packageLimit ||
            !names.insert(stat.name).second)
            return false;
        std::unique_ptr<zip_file_t, EntryCloser> file(
            zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0));
        if (file == nullptr) return false;
        Entry entry{stat.name, std::string(static_cast<size_t>(stat.size), '\0'), {}, 0};
        char extra;
        if (zip_fread(file.get(), entry.bytes.data(), stat.size) !=
                static_cast<zip_int64_t>(stat.size) ||
            zip_fread(file.get(), &extra, 1) != 0)
            return false;
        readDeflated(archive, static_cast<zip_uint64_t>(i), stat, entry);
        entries.push_back(std::move(entry));
    }
    return true;
}

const Entry* findEntry(const std::vector<Entry>& entries, const std::string& name) {
    for (const Entry& entry : entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The name of the main document part, from the package's relationships; empty
// when there is none.
std::string documentPartName(const std::vector<Entry>& entries) {
    const Entry* relationships = findEntry(entries, "_rels/.rels");
    pugi::xml_document xml;
    if (relationships == nullptr ||
        !xml.load_buffer(relationships->bytes.data(), relationships->bytes.size()))
        return std::string();
    for (pugi::xml_node relationship : xml.document_element().children("Relationship")) {
        if (std::string(relationship.attribute("Type").value()) != officeDocumentType) continue;
        std::string target = relationship.attribute("Target").value();
        if (!target.empty() && target[0] == '/') target.erase(0, 1);
        return target;
    }
    return std::string();
}

// The prefix the root element gives the main namespace, with its colon; false
// when the root does not declare it.
bool mainPrefix(pugi::xml_node root, std::string& prefix) {
    for (pugi::xml_attribute attribute : root.attributes()) {
        if (std::string(attribute.value()) != mainNamespace) continue;
        const std::string name = attribute.name();
        if (name == "xmlns") {
            prefix.clear();
            return true;
        }
        if (name.compare(0, 6, "xmlns:") == 0) {
            prefix = name.substr(6) + ":";
            return true;
        }
    }
    return false;
}

// The next node after node in document order within scope, not entering
// node's children when skipChildren is set; null at the end of scope. The
// walks are iterative: a deep document does not exhaust the stack.
pugi::xml_node nextInOrder(pugi::xml_node node, pugi::xml_node scope, bool skipChildren) {
    if (!skipChildren && node.first_child()) return node.first_child();
    for (; node && node != scope; node = node.parent())
        if (node.next_sibling()) return node.next_sibling();
    return pugi::xml_node();
}

// Whether node holds properties (of a paragraph, a run, a content control):
// never text, whatever elements they hold.
bool isProperties(const WordPackage::Names& names, pugi::xml_node node) {
    const char* name = node.name();
    return name == names.pPr || name == names.rPr || name == names.sdtPr || name == names.sdtEndPr;
}

// The text of one paragraph as the word processor's ranges give it: runs'
// text, tabs, and manual line and page breaks ("\v", "\f"), those of its
// content controls included. Properties, deleted text, field codes, and the
// paragraphs of text boxes inside it are not its text.
std::wstring paragraphText(const WordPackage& package, pugi::xml_node paragraph) {
    const WordPackage::Names& names = package.names;
    std::string utf8;
    for (pugi::xml_node node = paragraph.first_child(); node;) {
        const char* name = node.name();
        bool skip = false;
        if (name == names.t) {
            utf8 += node.text().get();
        } else if (name == names.tab) {
            utf8 += '\t';
        } else if (name == names.br) {
            utf8 += std::string(node.attribute(package.names.type.c_str()).value()) == "page"
                        ? '\f'
                        : '\v';
        } else if (name == names.txbxContent || std::strcmp(name, "mc:Fallback") == 0 ||
                   isProperties(names, node)) {
            skip = true;
        }
        node = nextInOrder(node, paragraph, skip);
    }
    return pugi::as_wide(utf8);
}

// A cell's own paragraphs in order: its direct ones and those of the content
// controls around them, not those of a table nested in it.
std::vector<pugi::xml_node> cellParagraphs(const WordPackage& package, pugi::xml_node cell) {
    const WordPackage::Names& names = package.names;
    std::vector<pugi::xml_node> paragraphs;
    for (pugi::xml_node node = cell.first_child(); node;) {
        const bool control = node.name() == names.sdt || node.name() == names.sdtContent;
        if (node.name() == names.p) paragraphs.push_back(node);
        node = nextInOrder(node, cell, !control);
    }
    return paragraphs;
}

// A cell's text: its paragraphs' texts joined by "\r".
std::wstring cellText(const WordPackage& package, pugi::xml_node cell) {
    std::wstring joined;
    bool first = true;
    for (pugi::xml_node paragraph : cellParagraphs(package, cell)) {
        if (!first) joined += L'\r';
        joined += paragraphText(package, paragraph);
        first = false;
    }
    return joined;
}

// Reads one table's rows (its direct w:tr) and their cells (direct w:tc) into
// the model and the package.
void readTable(WordPackage& package, pugi::xml_node table, WordDocumentModel& document) {
    WordPackage::Table read{std::make_shared<WordTableModel>(), table, {}};
    for (pugi::xml_node row : table.children(package.names.tr.c_str())) {
        auto model = std::make_shared<WordRowModel>();
        for (pugi::xml_node cell : row.children(package.names.tc.c_str()))
            model->cells.push_back(cellText(package, cell));
        read.model->rows.push_back(model);
        read.rows.push_back({model, row, model->cells});
    }
    document.tables.push_back(read.model);
    package.tables.push_back(std::move(read));
}

// Finds the top-level tables of the body in document order; a table inside
// another is part of its cell, not a table of the document.
void readTables(WordPackage& package, WordDocumentModel& document) {
    const pugi::xml_node body =
        package.document.document_element().child(package.names.body.c_str());
    const std::string table = package.names.tbl;
    for (pugi::xml_node node = body.first_child(); node;) {
        const bool isTable = node.name() == table;
        if (isTable) readTable(package, node, document);
        node = nextInOrder(node, body, isTable);
    }
}

HRESULT readPackage(zip_t* archive, WordPackage& package, WordDocumentModel& document) {
    if (!readEntries(archive, package.entries)) return WordServer::cannotOpen;
    const std::string partName = documentPartName(package.entries);
    const Entry* part = findEntry(package.entries, partName);
    if (partName.empty() || part == nullptr) return WordServer::cannotOpen;
    package.documentEntry = static_cast<size_t>(part - package.entries.data());
    std::string prefix;
    if (!package.document.load_buffer(part->bytes.data(), part->bytes.size(), parseOptions) ||
        !mainPrefix(package.document.document_element(), prefix))
        return WordServer::cannotOpen;
    package.setPrefix(prefix);
    readTables(package, document);
    return S_OK;
}

// Whether the XML text of a document may hold c (control characters other
// than those written as elements, surrogates and non-characters may not).
bool allowedInXml(wchar_t c) {
    const unsigned long code = static_cast<unsigned long>(c);
    return code >= 0x20 && !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
}

// Appends text to run as the elements of a run's text: tabs and breaks
// become their elements.
void appendText(const WordPackage& package, pugi::xml_node run, const std::wstring& text) {
    std::wstring pending;
    const auto flush = [&] {
        if (pending.empty()) return;
        pugi::xml_node t = run.append_child(package.names.t.c_str());
        t.append_attribute("xml:space") = "preserve";
        t.text().set(pugi::as_utf8(pending).c_str());
        pending.clear();
    };
    for (const wchar_t c : text) {
        if (c == L'\t' || c == L'\v' || c == L'\f') {
            flush();
            pugi::xml_node mark =
                run.append_child((c == L'\t' ? package.names.tab : package.names.br).c_str());
            if (c == L'\f') mark.append_attribute(package.names.type.c_str()) = "page";
        } else if (allowedInXml(c)) {
            pending += c;
        }
    }
    flush();
}

bool isTextElement(const WordPackage::Names& names, pugi::xml_node node) {
    const char* name = node.name();
    return name == names.t || name == names.tab || name == names.br || name == names.cr;
}

// Removes the text of run; true when nothing but its properties is left.
bool removeText(const WordPackage& package, pugi::xml_node run) {
    bool onlyProperties = true;
    for (pugi::xml_node child = run.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (isTextElement(package.names, child))
            run.remove_child(child);
        else if (child.type() == pugi::node_element && child.name() != package.names.rPr)
            onlyProperties = false;
        child = next;
    }
    return onlyProperties;
}

// The runs of a paragraph, those inside its content controls, links and
// other wrappers included, in order; not those of text boxes in a run.
std::vector<pugi::xml_node> paragraphRuns(const WordPackage& package, pugi::xml_node paragraph) {
    std::vector<pugi::xml_node> runs;
    for (pugi::xml_node node = paragraph.first_child(); node;) {
        const bool run = node.name() == package.names.r;
        if (run) runs.push_back(node);
        node = nextInOrder(node, paragraph, run || isProperties(package.names, node));
    }
    return runs;
}

// A content control around run, within cell, that shows its placeholder no
// longer does once run holds text: the run takes the properties the control
// gives its content.
void leavePlaceholders(const WordPackage& package, pugi::xml_node run, pugi::xml_node cell) {
    const WordPackage::Names& names = package.names;
    for (pugi::xml_node node = run.parent(); node && node != cell; node = node.parent()) {
        pugi::xml_node properties = node.child(names.sdtPr.c_str());
        if (node.name() != names.sdt || !properties.remove_child(names.showingPlcHdr.c_str()))
            continue;
        run.remove_child(names.rPr.c_str());
        if (const pugi::xml_node own = properties.child(names.rPr.c_str())) run.prepend_copy(own);
    }
}

// Removes the text of a paragraph's runs, and the runs left with nothing but
// their properties; the first of those stays when keepFirst is set, and is
// returned (null when there is none).
pugi::xml_node removeParagraphText(const WordPackage& package, pugi::xml_node paragraph,
                                   bool keepFirst) {
    pugi::xml_node kept;
    for (pugi::xml_node run : paragraphRuns(package, paragraph)) {
        if (!removeText(package, run)) continue;
        if (keepFirst && !kept)
            kept = run;
        else
            run.parent().remove_child(run);
    }
    return kept;
}

// Puts text in place of a paragraph's text, in its first run that holds text
// or nothing (a new one at its end, with the given run properties, when there
// is none); its other runs lose their text, and those left empty go. Every
// other element of the paragraph stays where it was. The run written, or
// null when there is none.
pugi::xml_node writeParagraph(const WordPackage& package, pugi::xml_node paragraph,
                              pugi::xml_node runProperties, const std::wstring& text,
                              pugi::xml_node cell) {
    pugi::xml_node written = removeParagraphText(package, paragraph, true);
    if (!written && (!text.empty() || runProperties)) {
        written = paragraph.append_child(package.names.r.c_str());
        if (runProperties) written.append_copy(runProperties);
    }
    if (!written) return written;
    appendText(package, written, text);
    if (!text.empty()) leavePlaceholders(package, written, cell);
    return written;
}

// The child of paragraph that holds node (node itself when it is one).
pugi::xml_node childHolding(pugi::xml_node paragraph, pugi::xml_node node) {
    while (node && node.parent() != paragraph) node = node.parent();
    return node;
}

// Moves the children of from that follow after (all of them when after is
// null), properties excepted, to the end of to.
void moveChildren(const WordPackage& package, pugi::xml_node from, pugi::xml_node after,
                  pugi::xml_node to) {
    for (pugi::xml_node child = after ? after.next_sibling() : from.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (!isProperties(package.names, child)) to.append_move(child);
        child = next;
    }
}

// Writes the paragraphs of text ("\r" between them) into a cell, paragraph
// by paragraph in place of the texts of the cell's paragraphs (those of its
// content controls included): every other element (properties, bookmarks,
// proofing marks, controls, a nested table) stays where it was. Surplus
// paragraphs go, their other elements moved to the end of the last one
// written; further paragraphs follow the last one, with its properties and
// its run's, and take the elements that followed its text. A cell ends with a
// paragraph after a nested table, as the format requires. The run written for
// the first paragraph (null when there is none).
pugi::xml_node writeCell(const WordPackage& package, pugi::xml_node cell,
                         const std::wstring& text) {
    const WordPackage::Names& names = package.names;
    std::vector<pugi::xml_node> paragraphs = cellParagraphs(package, cell);
    if (paragraphs.empty()) paragraphs.push_back(cell.append_child(names.p.c_str()));
    // A copy: the run it comes from may go when its paragraph is written.
    pugi::xml_document firstRun;
    const pugi::xml_node runProperties =
        firstRun.append_copy(paragraphs.front().child(names.r.c_str()).child(names.rPr.c_str()));
    size_t index = 0;
    size_t start = 0;
    pugi::xml_node paragraph;
    pugi::xml_node run;
    pugi::xml_node firstWritten;
    for (;;) {
        const size_t end = text.find(L'\r', start);
        const std::wstring line =
            text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (index < paragraphs.size()) {
            paragraph = paragraphs[index];
            run = writeParagraph(package, paragraph, runProperties, line, cell);
            if (index == 0) firstWritten = run;
        } else {
            const pugi::xml_node previous = paragraph;
            const pugi::xml_node previousRun = run;
            paragraph = previous.parent().insert_child_after(names.p.c_str(), previous);
            if (const pugi::xml_node properties = previous.child(names.pPr.c_str()))
                paragraph.append_copy(properties);
            const pugi::xml_node properties =
                previousRun ? previousRun.child(names.rPr.c_str()) : runProperties;
            run = writeParagraph(package, paragraph, properties, line, cell);
            if (previousRun)
                moveChildren(package, previous, childHolding(previous, previousRun), paragraph);
        }
        ++index;
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    for (; index < paragraphs.size(); ++index) {
        removeParagraphText(package, paragraphs[index], false);
        moveChildren(package, paragraphs[index], pugi::xml_node(), paragraph);
        paragraphs[index].parent().remove_child(paragraphs[index]);
    }
    pugi::xml_node last = cell.last_child();
    while (last && last.name() != names.p && last.name() != names.tbl && last.name() != names.sdt)
        last = last.previous_sibling();
    if (!last || last.name() == names.tbl) cell.append_child(names.p.c_str());
    return firstWritten;
}

std::vector<pugi::xml_node> cellsOf(const WordPackage& package, pugi::xml_node row) {
    std::vector<pugi::xml_node> cells;
    for (pugi::xml_node cell : row.children(package.names.tc.c_str())) cells.push_back(cell);
    return cells;
}

// Writes a row's texts into its XML: every cell, or only those whose text
// differs from the one last read or written.
void writeRow(const WordPackage& package, WordPackage::Row& row, bool everyCell) {
    const std::vector<pugi::xml_node> cells = cellsOf(package, row.node);
    row.texts.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::wstring& text = i < row.model->cells.size() ? row.model->cells[i] : L"";
        if (everyCell || text != row.texts[i]) {
            writeCell(package, cells[i], text);
            row.texts[i] = text;
        }
    }
}

// A row of empty cells, for a table that had no row to copy.
pugi::xml_node appendBareRow(const WordPackage& package, pugi::xml_node table, size_t width) {
    pugi::xml_node row = table.append_child(package.names.tr.c_str());
    for (size_t i = 0; i < width; ++i)
        row.append_child(package.names.tc.c_str()).append_child(package.names.p.c_str());
    return row;
}

// The XML of the nearest row above index that the package knows; null when
// there is none.
pugi::xml_node nearestKnownAbove(const WordPackage::Table& table,
                                 const std::map<const WordRowModel*, size_t>& known, size_t index) {
    while (index-- > 0) {
        const auto found = known.find(table.model->rows[index].get());
        if (found != known.end()) return table.rows[found->second].node;
    }
    return pugi::xml_node();
}

// Whether writing text into a cell makes one run of one text element that
// holds text as it is: a text with no paragraph or line breaks, tabs, or
// characters the XML cannot hold.
bool isPlainText(const std::wstring& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), allowedInXml);
}

// The child indices that lead from one node down to another inside it.
std::vector<size_t> pathTo(pugi::xml_node from, pugi::xml_node to) {
    std::vector<size_t> path;
    for (; to != from; to = to.parent()) {
        size_t index = 0;
        for (pugi::xml_node before = to.previous_sibling(); before;
             before = before.previous_sibling())
            ++index;
        path.push_back(index);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

pugi::xml_node follow(pugi::xml_node node, const std::vector<size_t>& path) {
    for (const size_t index : path) {
        node = node.first_child();
        for (size_t i = 0; i < index; ++i) node = node.next_sibling();
    }
    return node;
}

// The rows added in a run of a table, made without writing each cell anew: a
// copy of the row they take their formatting from, each cell written once
// with a plain text, and where in each cell that text is. A plain text
// written into the source's cell gives that cell but for the text itself, so
// an added row is a copy of this one with its texts put in place; a cell of
// any other text is a copy of the source's cell, written as ever.
// The prototype is a row at the end of the table while it lives, so that its
// copies share the names the document's parse keeps.
class RowPrototype {
  public:
    RowPrototype() = default;
    RowPrototype(const RowPrototype&) = delete;
    RowPrototype& operator=(const RowPrototype&) = delete;
    ~RowPrototype() { reset(); }

    // Forgets the prototype, whose source may have been written since.
    void reset() {
        if (row_) row_.parent().remove_child(row_);
        row_ = source_ = pugi::xml_node();
    }

    // Adds a copy of the prototype made from source before below (after
    // source when below is null), for write to put its texts into.
    pugi::xml_node add(const WordPackage& package, pugi::xml_node table, pugi::xml_node source,
                       pugi::xml_node below) {
        if (source != source_) make(package, table, source);
        return below ? table.insert_copy_before(row_, below)
                     : table.insert_copy_after(row_, source);
    }

    // Writes the texts of row's model into its XML, a row that add made.
    void write(const WordPackage& package, WordPackage::Row& row) const {
        const std::vector<pugi::xml_node> cells = cellsOf(package, row.node);
        std::vector<pugi::xml_node> sourceCells;
        row.texts.resize(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            const std::wstring& text = i < row.model->cells.size() ? row.model->cells[i] : L"";
            if (isPlainText(text)) {
                follow(cells[i], textPaths_[i]).text().set(pugi::as_utf8(text).c_str());
            } else {
                if (sourceCells.empty()) sourceCells = cellsOf(package, source_);
                const pugi::xml_node cell = row.node.insert_copy_before(sourceCells[i], cells[i]);
                row.node.remove_child(cells[i]);
                writeCell(package, cell, text);
            }
            row.texts[i] = text;
        }
    }

  private:
    void make(const WordPackage& package, pugi::xml_node table, pugi::xml_node source) {
        reset();
        row_ = table.append_copy(source);
        textPaths_.clear();
        for (const pugi::xml_node cell : cellsOf(package, row_))
            textPaths_.push_back(pathTo(cell, writeCell(package, cell, L"0").last_child()));
        source_ = source;
    }

    pugi::xml_node source_;
    pugi::xml_node row_;
    std::vector<std::vector<size_t>> textPaths_;
};

// Brings one table's XML up to its model: rows in the model's order, changed
// cell texts written, an added row a copy of the first known row below it
// (the row it was inserted above, or the one that row was inserted above in
// turn), else of the nearest known row above it (rows added at the end).
// Known rows are those read from the file or written by an earlier save.
void updateTable(const WordPackage& package, WordPackage::Table& table) {
    std::map<const WordRowModel*, size_t> known;
    for (size_t i = 0; i < table.rows.size(); ++i) known[table.rows[i].model.get()] = i;
    const auto& rows = table.model->rows;
    pugi::xml_node below;   // the row below the one at hand
    pugi::xml_node source;  // the known row whose formatting that one takes
    RowPrototype prototype;
    for (size_t i = rows.size(); i-- > 0;) {
        const auto found = known.find(rows[i].get());
        if (found != known.end()) {
            writeRow(package, table.rows[found->second], false);
            below = source = table.rows[found->second].node;
            prototype.reset();
            continue;
        }
        // The last row, added at the end: a copy of the nearest known row
        // above, or a bare row in a table that had none.
        if (!below) source = nearestKnownAbove(table, known, i);
        const pugi::xml_node added =
            source ? prototype.add(package, table.node, source, below)
                   : appendBareRow(package, table.node, rows[i]->cells.size());
        table.rows.push_back({rows[i], added, {}});
        if (source)
            prototype.write(package, table.rows.back());
        else
            writeRow(package, table.rows.back(), true);
        below = added;
        if (!source) source = added;
    }
}

class StringWriter : public pugi::xml_writer {
  public:
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

std::string serialize(const pugi::xml_document& xml) {
    StringWriter writer;
    xml.save(writer, "", saveOptions, pugi::encoding_utf8);
    return std::move(writer.text);
}

// zlib's fastest level, for the parts a save deflates (the document part
// above all): for a table of 10^5 cells it deflated the part in half the time
// of zlib's default level, 6, into a part a quarter larger; libzip's default,
// the best compression, took two and a half times as long as level 6 for a
// part only 3% smaller than it.
constexpr zip_uint32_t deflateLevel = 1;

struct SourceReleaser {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceReleaser>;

// Hands the bytes of source, a closed archive in memory, to sink.
bool copySource(zip_source_t* source, const file_replace::Sink& sink) {
    if (zip_source_open(source) < 0) return false;
    char piece[1 << 16];
    bool copied = true;
    for (zip_int64_t count; copied && (count = zip_source_read(source, piece, sizeof piece)) != 0;)
        copied = count > 0 && sink(piece, static_cast<size_t>(count));
    zip_source_close(source);
    return copied;
}

// An entry's deflated bytes as the archive's source of that entry, which
// the archive copies as they are: a save need not deflate again what it did
// not change.
class DeflatedSource {
  public:
    static zip_source_t* make(zip_t* archive, const Entry& entry) {
        auto state = std::make_unique<DeflatedSource>(entry);
        zip_source_t* source = zip_source_function(archive, &DeflatedSource::call, state.get());
        if (source != nullptr) state.release();  // the source frees it
        return source;
    }

    explicit DeflatedSource(const Entry& entry) : entry_(entry) { zip_error_init(&error_); }
    ~DeflatedSource() { zip_error_fini(&error_); }
    DeflatedSource(const DeflatedSource&) = delete;
    DeflatedSource& operator=(const DeflatedSource&) = delete;

  private:
    static zip_int64_t call(void* state, void* data, zip_uint64_t length,
                            zip_source_cmd_t command) {
        return static_cast<DeflatedSource*>(state)->serve(data, length, command);
    }

    zip_int64_t serve(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        const std::string& bytes = entry_.deflated;
        switch (command) {
            case ZIP_SOURCE_OPEN:
                offset_ = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                const size_t count = std::min(static_cast<size_t>(length), bytes.size() - offset_);
                std::memcpy(data, bytes.data() + offset_, count);
                offset_ += count;
                return static_cast<zip_int64_t>(count);
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                zip_stat_t* stat = static_cast<zip_stat_t*>(data);
                zip_stat_init(stat);
                stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                              ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
                stat->size = entry_.bytes.size();
                stat->comp_size = bytes.size();
                stat->comp_method = ZIP_CM_DEFLATE;
                stat->crc = entry_.crc;
                stat->encryption_method = ZIP_EM_NONE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error_, data, length);
            case ZIP_SOURCE_FREE:
                delete this;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

    const Entry& entry_;
    size_t offset_ = 0;
    zip_error_t error_;
};

// The source of one entry's bytes: its deflated bytes when it has them and
// they are the ones to write, else its bytes (given apart for the document
// part) to deflate.
zip_source_t* entrySource(zip_t* archive, const Entry& entry, const std::string* changed) {
    if (changed == nullptr && !entry.deflated.empty()) return DeflatedSource::make(archive, entry);
    const std::string& bytes = changed != nullptr ? *changed : entry.bytes;
    return zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
}

// Writes the entries, the document part's bytes given apart, as a zip archive
// in memory, and then replaces the file at path with it as every save
// replaces a file, so the file is replaced as a whole or not at all.
bool writePackage(const std::vector<Entry>& entries, size_t documentEntry,
                  const std::string& documentXml, const std::string& path) {
    std::wstring fileName;
    if (!utf8::decode(path, fileName)) return false;
    zip_error_t error;
    zip_error_init(&error);
    Source source(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (source == nullptr) return false;
    Archive archive(zip_open_from_source(source.get(), ZIP_TRUNCATE, nullptr));
    if (archive == nullptr) return false;
    // The archive took the reference it was given; this one keeps the bytes
    // past closing.
    zip_source_keep(source.get());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        if (!name.empty() && name.back() == '/') {
            if (zip_dir_add(archive.get(), name.c_str(), ZIP_FL_ENC_UTF_8) < 0) return false;
            continue;
        }
        zip_source_t* part =
            entrySource(archive.get(), entries[i], i == documentEntry ? &documentXml : nullptr);
        if (part == nullptr) return false;
        const zip_int64_t added = zip_file_add(archive.get(), name.c_str(), part, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            zip_source_free(part);
            return false;
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(added),
                                     ZIP_CM_DEFLATE, deflateLevel) != 0)
            return false;
    }
    if (zip_close(archive.get()) != 0) return false;
    archive.release();  // closed: nothing left to discard
    zip_source_t* bytes = source.get();
    return file_replace::replaceFile(fileName.c_str(), [bytes](const file_replace::Sink& sink) {
               return copySource(bytes, sink);
           }) == file_replace::Result::replaced;
}

const char* const contentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
const char* const packageRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

size_t widestRow(const WordTableModel& table) {
    size_t width = 0;
    for (const auto& row : table.rows) width = std::max(width, row->cells.size());
    return width;
}

// A minimal package for a document not made from a file: its tables, each
// followed by an empty paragraph (a table cannot end a body).
bool saveMinimal(const WordDocumentModel& document, const std::string& path) {
    WordPackage package;
    package.setPrefix("w:");
    pugi::xml_node declaration = package.document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    pugi::xml_node root = package.document.append_child("w:document");
    root.append_attribute("xmlns:w") = mainNamespace;
    pugi::xml_node body = root.append_child("w:body");
    for (const auto& model : document.tables) {
        pugi::xml_node table = body.append_child("w:tbl");
        pugi::xml_node width = table.append_child("w:tblPr").append_child("w:tblW");
        width.append_attribute("w:w") = "0";
        width.append_attribute("w:type") = "auto";
        pugi::xml_node grid = table.append_child("w:tblGrid");
        for (size_t i = widestRow(*model); i > 0; --i) grid.append_child("w:gridCol");
        for (const auto& row : model->rows) {
            WordPackage::Row written{row, appendBareRow(package, table, row->cells.size()), {}};
            writeRow(package, written, true);
        }
        body.append_child("w:p");
    }
    if (document.tables.empty()) body.append_child("w:p");
    const std::vector<Entry> entries = {
        {"[Content_Types].xml", contentTypes, {}, 0},
        {"_rels/.rels", packageRelationships, {}, 0},
        {"word/document.xml", std::string(), {}, 0},
    };
    return writePackage(entries, 2, serialize(package.document), path);
}

}  // namespace

HRESULT openWordFile(const std::string& path, WordDocumentModel& document) {
    int error = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
    if (archive == nullptr)
        return error == ZIP_ER_NOENT ? WordServer::fileNotFound : WordServer::cannotOpen;
    auto package = std::make_shared<WordPackage>();
    WordDocumentModel read;
    const HRESULT result = readPackage(archive.get(), *package, read);
    if (result != S_OK) return result;
    document.tables = std::move(read.tables);
    document.package = std::move(package);
    return S_OK;
}

bool saveWordFile(const WordDocumentModel& document, const std::string& path) {
    if (path.empty()) return false;
    WordPackage* package = document.package.get();
    if (package == nullptr) return saveMinimal(document, path);
    for (WordPackage::Table& table : package->tables) updateTable(*package, table);
    return writePackage(package->entries, package->documentEntry, serialize(package->document),
                        path);
}
