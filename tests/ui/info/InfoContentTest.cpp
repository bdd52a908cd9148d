// Our own information content: the shipped "info.json" and the pages it names.
#include "ui/info/InformationSettings.h"
#include "ui/info/V9InformationDecoder.h"

#include "app/V9LocalizedMessage.h"
#include "support/TestResourceFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace zem {
namespace {

const QString kResources = QStringLiteral(ZEM_RESOURCE_DIR);

// Compares the decoder's output with the raw JSON, once for each language, so an element the
// decoder drops shows up as a difference in counts.
TEST(InfoContent, InfoJsonReadsWholeInBothLanguagesAndEveryAddressIsOurPage) {
    test::ScopedResourceFolder resources(kResources.toStdString());
    QFile file(kResources + "/info.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray elements = QJsonDocument::fromJson(file.readAll()).array();
    // Text that does not parse also gives an empty array. Without this check, two empty tables
    // would agree and the test would pass on a broken file.
    ASSERT_FALSE(elements.isEmpty());
    // An address passes only if it is a path under "help/" that names an existing file; a folder
    // or a web address fails.
    const auto exists = [](const QString& address) {
        return !address.isEmpty() && QFileInfo(kResources + "/" + address).isFile() &&
               address.startsWith("help/");
    };
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        // Set before decoding, so the table is built for this language.
        V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{QString::fromLatin1(language)});
        const auto table = V9InformationDecoder::retrieveTable();
        EXPECT_EQ(table.size(), size_t(elements.size())) << "no element skipped";
        const InformationTableContent content = V9InformationDecoder::retrieve();
        ASSERT_EQ(content.Sections.size(), 3u);
        size_t rows = 0;
        for (size_t s = 0; s < content.Sections.size(); ++s) {
            EXPECT_FALSE(content.Sections[s].text.isEmpty());
            // Sections and Contents run in parallel: entry s of one belongs to entry s of the
            // other.
            EXPECT_FALSE(content.Contents[s].empty());
            for (const InformationCellContent& r : content.Contents[s]) {
                ++rows;
                EXPECT_FALSE(r.text.isEmpty()) << r.name.toStdString();
                EXPECT_TRUE(exists(r.link)) << r.link.toStdString();
                if (r.type == "manual") EXPECT_TRUE(exists(r.detail)) << r.detail.toStdString();
                if (r.type == "link" || r.type == "iconlink") EXPECT_FALSE(r.browse.isEmpty());
                if (r.type == "iconlink")
                    EXPECT_TRUE(QFileInfo(kResources + "/images/" + r.icon + "@2x.png").isFile());
                EXPECT_TRUE(r.scheme.isEmpty());
                EXPECT_EQ(r.appid, 0);
            }
        }
        // The table counts section headings as elements too: 3 sections with 12 rows between them
        // would need 15 elements.
        EXPECT_EQ(rows + content.Sections.size(), table.size()) << "every row is shown";
    }
    // The override outlasts this test, so it is dropped here for the tests that follow.
    V9LocalizedMessage::setPreferredLanguagesForTesting(std::nullopt);
    EXPECT_TRUE(exists(QString::fromUtf8(info::kProductPage)));
}

} // namespace
} // namespace zem
