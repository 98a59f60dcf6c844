/*
 * Turns layout names into parsed documents and builds node trees and timelines from them. Each
 * name is first reduced to a key, so different spellings of one layout share a cache entry.
 * loadDocument reads, parses, checks and stores the file under that key, and both createNode and
 * createTimeline start from it. A failure goes through reportProblem and leaves nothing in the
 * cache, so a later call reads the file again. Documents and timeline data are shared, so purge
 * drops only the cache's own references.
 */
#include "engine/layout/LayoutLoader.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "layout/JsonReader.h"
#include "layout/LayoutBuilder.h"
#include "layout/LayoutDocument.h"
#include "layout/TimelineParser.h"

#include <rapidjson/error/en.h>

#include <algorithm>

namespace engine {

namespace {

constexpr int kFormatVersion = 1;
const char* const kLayoutFolder = "layouts/";

// The size test must come first: for a text shorter than the suffix the subtraction would wrap
// around.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every node object of a file's own tree (nested layouts' insides belong to their files).
void collectIds(const rapidjson::Value& node, std::set<std::string>& ids, std::set<std::string>& shared, int depth)
{
    // The JSON parser accepts any nesting, so this depth limit is what bounds the recursion here.
    if (!node.IsObject() || depth > kMaxLayoutDepth)
        return;
    // An "id" that is present but not a string still hides "name"; such a node adds no id.
    const char* key = node.HasMember("id") ? "id" : "name";
    if (node.HasMember(key) && node[key].IsString()) {
        std::string id(node[key].GetString(), node[key].GetStringLength());
        // A failed insert means the id was seen before. The ids a, b, a give ids {a, b} and shared
        // {a}.
        if (!id.empty() && !ids.insert(id).second)
            shared.insert(id);
    }
    if (node.HasMember("children") && node["children"].IsArray())
        for (const rapidjson::Value& child : node["children"].GetArray())
            collectIds(child, ids, shared, depth + 1);
}

} // namespace

LayoutLoader& LayoutLoader::getInstance()
{
    static LayoutLoader instance;
    return instance;
}

LayoutLoader::LayoutLoader() = default;
LayoutLoader::~LayoutLoader() = default;

// Strips one extension at most, then the folder: "layouts/main/MainScene.csb" and
// "main/MainScene.json" both become "main/MainScene". The result is the cache key, so every lookup
// has to go through here.
std::string LayoutLoader::layoutKeyFor(const std::string& name)
{
    std::string key = name;
    for (const char* extension : {".csb", ".json"}) {
        if (endsWith(key, extension)) {
            key.resize(key.size() - std::char_traits<char>::length(extension));
            // Without the break, "a.json.csb" would lose both endings and share the key of "a".
            break;
        }
    }
    // A key shorter than the folder name simply compares unequal, so it needs no length check.
    if (key.compare(0, std::char_traits<char>::length(kLayoutFolder), kLayoutFolder) == 0)
        key.erase(0, std::char_traits<char>::length(kLayoutFolder));
    return key;
}

// Whatever extension the caller gave, the file read is the .json one: "main/MainScene.csb" leads
// to "layouts/main/MainScene.json".
std::string LayoutLoader::layoutPathFor(const std::string& name)
{
    return kLayoutFolder + layoutKeyFor(name) + ".json";
}

void LayoutLoader::reportProblem(const std::string& problem)
{
    // Passed as an argument, not as the format, because file names and JSON text may hold percent
    // signs.
    log("%s", problem.c_str());
    if (m_problemHandler) {
        // The handler may switch strict mode off.
        ProblemHandler handler = m_problemHandler;
        // Calling the copy lets the handler replace m_problemHandler without destroying the
        // function that is running.
        handler(problem);
    }
}

// The first factory of a name wins. Registering the same one again succeeds quietly, so repeated
// set-up does no harm; changing it takes unregisterReader first.
bool LayoutLoader::registerReader(const std::string& readerName, ReaderFactory factory)
{
    if (readerName.empty() || !factory) {
        reportProblem("layout reader \"" + readerName + "\": registered without a name or a factory; ignored");
        return false;
    }
    auto it = m_readers.find(readerName);
    if (it != m_readers.end()) {
        if (it->second == factory)
            return true;
        reportProblem("layout reader \"" + readerName +
                      "\" is already registered with another factory; the first one stays");
        return false;
    }
    m_readers.emplace(readerName, factory);
    return true;
}

LayoutLoader::ReaderFactory LayoutLoader::findReader(const std::string& readerName) const
{
    auto it = m_readers.find(readerName);
    return it == m_readers.end() ? nullptr : it->second;
}

void LayoutLoader::unregisterReader(const std::string& readerName)
{
    m_readers.erase(readerName);
}

void LayoutLoader::purge()
{
    m_documents.clear();
}

// Compares keys and loads nothing, so any spelling of a cached layout answers true.
bool LayoutLoader::isCached(const std::string& name) const
{
    return m_documents.count(layoutKeyFor(name)) != 0;
}

// Returns the cached document or reads the file; nullptr after a reported failure. A cached
// document keeps the name its first caller used, and later messages show that one.
std::shared_ptr<const LayoutLoader::Document> LayoutLoader::loadDocument(const std::string& name)
{
    const std::string key = layoutKeyFor(name);
    if (auto it = m_documents.find(key); it != m_documents.end())
        return it->second;

    const std::string relative = layoutPathFor(name);
    FileUtils& files = FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(relative);
    // An empty key, as from "" or ".csb", is turned down even if a file named "layouts/.json"
    // exists.
    if (key.empty() || path.empty()) {
        reportProblem("layout " + name + ": " + relative + " not found in the search paths");
        return nullptr;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = files.getDataFromFile(path);
    if (!bytes) {
        reportProblem("layout " + name + ": " + path + " could not be read");
        return nullptr;
    }

    auto document = std::make_shared<Document>();
    document->name = name;
    document->key = key;
    document->path = path;
    const std::string text(bytes->begin(), bytes->end());
    // Hand-written files may carry comments and trailing commas.
    // Iterative parsing: no recursion however deep the file nests.
    document->json.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag |
                         rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document->json.HasParseError()) {
        // The parser gives only a byte offset; line and column are worked out from it. For "{\n
        // x" with the error at offset 4, one newline comes before it, so the line is 2; that
        // newline is at 1, so the column is 4 - 2 + 1 = 3.
        const std::size_t offset = std::min(document->json.GetErrorOffset(), text.size());
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
        // The search starts one before the offset, so a newline standing at the error itself still
        // belongs to the line it ends.
        const std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
        const std::size_t column = offset - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
        reportProblem(document->describe() + ": bad JSON at line " + std::to_string(line) + ", column " +
                      std::to_string(column) + ": " + rapidjson::GetParseError_En(document->json.GetParseError()));
        return nullptr;
    }
    const rapidjson::Value& json = document->json;
    if (!json.IsObject()) {
        reportProblem(document->describe() + ": the file should hold an object with a \"root\" node");
        return nullptr;
    }
    JsonReader reader(json, [&](const std::string& m) { reportProblem(document->describe() + ": " + m); });
    int version = kFormatVersion;
    if (reader.getInt("version", version) && version != kFormatVersion)
        reportProblem(document->describe() + ": format version " + std::to_string(version) + " (this loader reads " +
                      std::to_string(kFormatVersion) + "); reading it anyway");
    const rapidjson::Value* root = reader.get("root");
    if (!root || !root->IsObject()) {
        reportProblem(document->describe() + ": no \"root\" node object");
        return nullptr;
    }
    // Must run before parseTimeline, which receives the document and would otherwise see empty id
    // sets. The root counts as depth 1, as in LayoutBuilder.
    collectIds(*root, document->nodeIds, document->sharedIds, 1);
    if (const rapidjson::Value* timeline = reader.get("timeline"))
        document->timeline = parseTimeline(*document, *timeline, [this](const std::string& m) { reportProblem(m); });
    reader.reportUnknownKeys();

    // Stored only once everything above has succeeded; an earlier return leaves no entry behind.
    m_documents[key] = document;
    return document;
}

Node* LayoutLoader::createNode(const std::string& name)
{
    return createNode(name, nullptr);
}

// The node comes back autoreleased: a caller that wants to keep it must retain it or hand it to an
// owner such as a parent node.
Node* LayoutLoader::createNode(const std::string& name, CallbackHandler* owner)
{
    std::shared_ptr<const Document> document = loadDocument(name);
    if (!document)
        return nullptr;
    LayoutBuilder builder(*this, owner);
    RefPtr<Node> node = builder.build(document);
    if (!node)
        return nullptr;
    // The autorelease pool takes over the builder's reference.
    node->retain();
    // The RefPtr gives up its own reference at the return, so the pool needs the one added by
    // retain; without it the pool would release a reference nobody holds.
    node->autorelease();
    return node.get();
}

// Answers with an empty timeline when the file or its timeline is missing, so callers can go on
// without a check. A failed load was already reported by loadDocument; only the missing timeline
// is reported here.
Timeline* LayoutLoader::createTimeline(const std::string& name)
{
    std::shared_ptr<const Document> document = loadDocument(name);
    if (document && document->timeline)
        return Timeline::create(document->timeline);
    if (document)
        reportProblem(document->describe() + ": has no timeline; an empty one stands in");
    auto empty = std::make_shared<TimelineData>();
    // Key and source are filled in so that messages from the empty timeline still name the layout
    // asked for.
    empty->layoutKey = layoutKeyFor(name);
    empty->source = name;
    return Timeline::create(std::move(empty));
}

} // namespace engine
