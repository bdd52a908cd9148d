// The calls the program browser makes on its parts (card carousel, filter panel,
// sound grid, 3D card, rename view). A part's view or controller implements it next
// to its own base; a plain view standing in for a part gets none of these calls.
#pragma once

#include <QString>

namespace zem {

class V9BrowserPart {
public:
    virtual ~V9BrowserPart() = default;
    virtual void updateUI() {}
    virtual void resetScrollPosition() {}
    virtual void setIsDisplay3D(bool on) { (void)on; }                // card carousel
    virtual void startUpdate() {}                                     // 3D card: the scene runs
    virtual void stopUpdate() {}                                      // 3D card: the scene stops
    virtual void startEdit(const QString& name) { (void)name; }       // rename view
    virtual void stopEdit() {}                                        // rename view
    virtual void setIsLibraryMode(bool on) { (void)on; }              // rename view
    virtual void setBrowserPosition(int position) { (void)position; } // rename view
};

} // namespace zem
