// The file-dialog plugin library: the system's open and save dialogs, owned by the app's window.
#include <shobjidl.h>
#include <windows.h>

#include <string>
#include <vector>

#include "nativeplugins.h"
#include "windowstext.h"

namespace pelvoran::host {
namespace {

// Owns one COM interface pointer and releases it on destruction; copying is disabled so that one
// Release cannot run twice.
template <class T>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() {
        if (m_pointer) {
            m_pointer->Release();
        }
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    // Hands out the raw slot to a creating call such as CoCreateInstance or GetResults; it does
    // not release a pointer already held, so each ComPointer here is filled only once.
    T** out() { return &m_pointer; }
    T* operator->() const { return m_pointer; }
    [[nodiscard]] T* get() const { return m_pointer; }

private:
    T* m_pointer = nullptr;
};

// The context behind the plugin table: the engine's view window, from which each dialog finds its
// owner.
struct Dialogs {
    HWND view = nullptr;
    // Dialogs are owned by the view's top-level window (GA_ROOT), so they stay modal to the whole
    // app window; with no view they have no owner.
    [[nodiscard]] HWND owner() const { return view ? GetAncestor(view, GA_ROOT) : nullptr; }
};

// Gives the chosen item's file-system path as UTF-8, or an empty string when it has none; the
// shell's buffer is freed with CoTaskMemFree once converted.
std::string pathOf(IShellItem* item) {
    PWSTR path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        return {};
    }
    std::string text = utf8Text(path);
    CoTaskMemFree(path);
    return text;
}

// The pointers handed to done point into paths, so they are valid only while the callback runs.
void finish(PelvoranDialogDone done, void* user, int status, const std::vector<std::string>& paths) {
    std::vector<const char*> pointers;
    for (const std::string& path : paths) {
        pointers.push_back(path.c_str());
    }
    done(user, status, pointers.data(), pointers.size());
}

// Shows dialog; S_OK when a choice was made, S_FALSE on cancel, else the failure.
HRESULT showDialog(IFileDialog* dialog, HWND owner) {
    const HRESULT shown = dialog->Show(owner);
    return shown == HRESULT_FROM_WIN32(ERROR_CANCELLED) ? S_FALSE : shown;
}

// The status given to done is 1 when the dialog cannot be made or shown, else 0; a cancel
// therefore reports 0 with no paths.
void openFiles(void* context, const char* title, const char* filterName, const char* const* patterns,
               size_t count, PelvoranDialogDone done, void* user) {
    ComPointer<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.out())))) {
        finish(done, user, 1, {});
        return;
    }
    // The patterns become one filter spec: "*.png" and "*.jpg" give "*.png;*.jpg".
    std::string patternList;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            patternList += ';';
        }
        patternList += patterns[i];
    }
    const std::wstring name = wideText(filterName);
    const std::wstring widePatterns = wideText(patternList);
    const COMDLG_FILTERSPEC filter{name.c_str(), widePatterns.c_str()};
    FILEOPENDIALOGOPTIONS options = 0;
    // The current options are read first so the dialog's defaults are kept beside the added flags.
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(wideText(title).c_str());
    // With no patterns no file types are set, so the dialog lists every file.
    if (count > 0) {
        dialog->SetFileTypes(1, &filter);
    }
    const HRESULT shown = showDialog(dialog.get(), static_cast<Dialogs*>(context)->owner());
    std::vector<std::string> paths;
    ComPointer<IShellItemArray> items;
    if (shown == S_OK && SUCCEEDED(dialog->GetResults(items.out()))) {
        DWORD n = 0;
        items->GetCount(&n);
        // An item whose GetItemAt fails is skipped; one without a file-system path still adds an
        // empty string.
        for (DWORD i = 0; i < n; ++i) {
            ComPointer<IShellItem> item;
            if (SUCCEEDED(items->GetItemAt(i, item.out()))) {
                paths.push_back(pathOf(item.get()));
            }
        }
    }
    finish(done, user, FAILED(shown) ? 1 : 0, paths);
}

void saveFile(void* context, const char* title, const char* proposedName, const char* filterName,
              PelvoranDialogDone done, void* user) {
    ComPointer<IFileSaveDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.out())))) {
        finish(done, user, 1, {});
        return;
    }
    const std::wstring name = wideText(filterName);
    // The save dialog offers one filter, named by the caller, that matches every file.
    const COMDLG_FILTERSPEC filter{name.c_str(), L"*.*"};
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(wideText(title).c_str());
    dialog->SetFileTypes(1, &filter);
    dialog->SetFileName(wideText(proposedName).c_str());
    const HRESULT shown = showDialog(dialog.get(), static_cast<Dialogs*>(context)->owner());
    std::vector<std::string> paths;
    ComPointer<IShellItem> item;
    if (shown == S_OK && SUCCEEDED(dialog->GetResult(item.out()))) {
        paths.push_back(pathOf(item.get()));
    }
    finish(done, user, FAILED(shown) ? 1 : 0, paths);
}

}  // namespace
}  // namespace pelvoran::host

extern "C" void pelvoran_file_dialogs_register_with_registrar(PelvoranPluginRegistrar* registrar) {
    if (!registrar) {
        return;
    }
    PelvoranFileDialogs table{};
    // The context is allocated here and freed only through release.
    table.context = new pelvoran::host::Dialogs{reinterpret_cast<HWND>(registrar->viewWindow(registrar))};
    table.openFiles = &pelvoran::host::openFiles;
    table.saveFile = &pelvoran::host::saveFile;
    table.release = [](void* context) {
        delete static_cast<pelvoran::host::Dialogs*>(context);
    };
    registrar->registerPlugin(registrar, &table);
}
