// Reads the information screen's table from "info.json" in the resource folder: one
// record per array element, the titles, subtitles, page titles and addresses in
// Japanese or English by the user's preferred language, then the section entries
// sorted by order with each section's rows. A file that is missing or malformed
// gives an empty table. Main thread.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace zem {

struct InformationCellContent {
    int index = 0; // position of the element in the array
    QString name;
    QString section;
    int32_t order = 0;
    QString type; // "section", "link", "manual", "iconlink"
    QString text;
    QString detail;
    QString browse;
    QString scheme;
    int32_t appid = 0;
    QString link;
    QString icon;
};

struct InformationTableContent {
    std::vector<InformationCellContent> Sections;
    // One list of rows per entry of Sections, at the same position.
    std::vector<std::vector<InformationCellContent>> Contents;
};

class V9InformationDecoder {
public:
    // Every object element of "info.json", in file order; empty when the file is
    // missing, unreadable, not JSON, nested too deep or not an array.
    static std::vector<InformationCellContent> retrieveTable();
    static InformationTableContent retrieve();

    // The same for a file at `path`.
    static std::vector<InformationCellContent> retrieveTable(const std::string& path);
    static InformationTableContent retrieve(const std::string& path);
    static InformationTableContent tableFrom(const std::vector<InformationCellContent>& entries);

    // A JSON number as a 32-bit integer: truncated toward zero, saturated at the limits.
    static int32_t toInt32(double number);
};

} // namespace zem
