#include "ui/info/V9InformationDecoder.h"

#include "app/V9LocalizedMessage.h"
#include "engine/host/BundleResourcePath.h"

#include <picojson.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace zem {

namespace {

// picojson's get<T>() throws on another type: every member is tested with is<T>()
// first, and one of another type than the schema's counts as missing.
QString stringMember(const picojson::object& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->second.is<std::string>()) return QString();
    return QString::fromStdString(it->second.get<std::string>());
}

int32_t numberMember(const picojson::object& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->second.is<double>()) return 0;
    return V9InformationDecoder::toInt32(it->second.get<double>());
}

} // namespace

int32_t V9InformationDecoder::toInt32(double number) {
    if (std::isnan(number)) return 0;
    const double t = std::trunc(number);
    if (t <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (t >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(t);
}

std::vector<InformationCellContent> V9InformationDecoder::retrieveTable() {
    return retrieveTable(bundleResourcePath("info.json"));
}

InformationTableContent V9InformationDecoder::retrieve() {
    return tableFrom(retrieveTable());
}

InformationTableContent V9InformationDecoder::retrieve(const std::string& path) {
    return tableFrom(retrieveTable(path));
}

std::vector<InformationCellContent> V9InformationDecoder::retrieveTable(const std::string& path) {
    std::vector<InformationCellContent> table;
    std::ifstream stream(path);
    if (!stream) return table;
    picojson::value root;
    try {
        // The parse keeps picojson's locale handling, so numbers read right under a
        // decimal-comma locale. A number beyond the double range throws overflow_error;
        // nesting beyond the parser's depth limit is a parse error.
        const std::string error = picojson::parse(root, stream);
        if (!error.empty() || !root.is<picojson::array>()) return table;
    } catch (const std::exception&) {
        return table;
    }
    const bool japanese = V9LocalizedMessage::isPreferredLanguageJapanese();
    const char* textKey = japanese ? "jptext" : "entext";
    const char* detailKey = japanese ? "jpdetail" : "endetail";
    const char* browseKey = japanese ? "jpbrowse" : "enbrowse";
    const char* linkKey = japanese ? "jplink" : "enlink";
    const picojson::array& elements = root.get<picojson::array>();
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].is<picojson::object>()) continue; // skipped; the others keep their positions
        const picojson::object& o = elements[i].get<picojson::object>();
        InformationCellContent c;
        c.index = int(i);
        c.name = stringMember(o, "name");
        c.section = stringMember(o, "section");
        c.order = numberMember(o, "order");
        c.type = stringMember(o, "type");
        c.text = stringMember(o, textKey);
        c.detail = stringMember(o, detailKey);
        c.browse = stringMember(o, browseKey);
        c.scheme = stringMember(o, "scheme");
        c.appid = numberMember(o, "appid");
        c.link = stringMember(o, linkKey);
        c.icon = stringMember(o, "icon");
        table.push_back(std::move(c));
    }
    return table;
}

InformationTableContent V9InformationDecoder::tableFrom(const std::vector<InformationCellContent>& entries) {
    // Stable sorts: entries of equal order keep their file order, so the screen is the
    // same at every start.
    const auto byOrder = [](const InformationCellContent& a, const InformationCellContent& b) {
        return a.order < b.order;
    };
    InformationTableContent content;
    for (const auto& e : entries)
        if (e.type == QLatin1String("section")) content.Sections.push_back(e);
    std::stable_sort(content.Sections.begin(), content.Sections.end(), byOrder);
    content.Contents.resize(content.Sections.size());
    for (size_t s = 0; s < content.Sections.size(); ++s) {
        auto& rows = content.Contents[s];
        for (const auto& e : entries)
            if (e.type != QLatin1String("section") && e.section == content.Sections[s].name)
                rows.push_back(e);
        std::stable_sort(rows.begin(), rows.end(), byOrder);
    }
    return content;
}

} // namespace zem
