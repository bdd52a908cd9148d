// The information screen: a band with the application's icon, name, description,
// version and product-page button over a sectioned table read from "info.json" in
// the user's language. Its rows open our bundled pages in the help view, presented
// full screen over the popover; the screen never touches the network. Main thread.
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/info/V9InformationDecoder.h"

#include <QColor>

namespace zem {

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class OvraiAppTableViewCell;
class V9HelpWebViewController;

class V9InformationViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 350;      // points
    static constexpr double kHeight = 550;     // points
    static constexpr double kBandHeight = 150; // points

    explicit V9InformationViewController(QObject* parent = nullptr);

    void reloadInformation();
    static QString versionString();
    static QColor backgroundColor();
    static QColor bandTextColor(); // name and version on the band
    static QColor buttonLabelColor();
    static QColor appDescTextLabelColor();
    static QColor detailTextLabelColor();
    static QColor separatorColor();
    QRectF retrieveSafeArea();

    const InformationTableContent& content() const { return tableContent; }
    void setContent(const InformationTableContent& content) { tableContent = content; }

    ui::ImageView* infoBkgView() const { return bkgView; }
    ui::ImageView* appImageView() const { return iconView; }
    ui::Label* appNameLabel() const { return nameLabel; }
    ui::Label* appDescLabel() const { return descLabel; }
    ui::Label* appVersionLabel() const { return versionLabel; }
    ui::Button* hpButton() const { return productButton; }
    ui::TableView* tableView() const { return table; }
    ui::View* separator() const { return line; }

    // The help view shown over the popover, if any.
    V9HelpWebViewController* openHelpView() const;

    void selectLinkCell(const ui::IndexPath& path);
    void selectManualCell(const ui::IndexPath& path);
    void webButtonPushed();
    void presentWebView(const QString& url, const QString& title);
    void presentWebView(const QString& url, const QString& title, const QString& secondUrl,
                        const QString& secondTitle);
    void openWebView(V9HelpWebViewController* controller);
    void webViewDoneButtonPushed();

    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setupOutlets();
    void layoutOutlets();
    const InformationCellContent* row(const ui::IndexPath& path) const;
    double heightForRow(const ui::IndexPath& path) const;
    ui::View* headerView(int section) const;
    ui::TableCell* cellFor(ui::TableView& tableView, const ui::IndexPath& path);
    void configureLinkCell(ui::TableCell* cell, const ui::IndexPath& path);
    void configureHelpCell(ui::TableCell* cell, const ui::IndexPath& path);
    void didSelectRow(const ui::IndexPath& path);

    InformationTableContent tableContent;
    ui::ImageView* bkgView = nullptr;
    ui::ImageView* iconView = nullptr;
    ui::Label* nameLabel = nullptr;
    ui::Label* descLabel = nullptr;
    ui::Label* versionLabel = nullptr;
    ui::Button* productButton = nullptr;
    ui::TableView* table = nullptr;
    ui::View* line = nullptr;
};

} // namespace zem
