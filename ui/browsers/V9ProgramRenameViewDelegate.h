// What a rename view tells the program browser when its edit ends. Main thread.
#pragma once

#include <QString>

namespace zem {
namespace ui {
class View;
}

// name: the typed UTF-8 text; set: false when the edit was dismissed.
class V9ProgramRenameViewDelegate {
public:
    virtual ~V9ProgramRenameViewDelegate() = default;
    virtual void programRenamed(ui::View* renameView, const QString& name, bool set) = 0;
};

} // namespace zem
