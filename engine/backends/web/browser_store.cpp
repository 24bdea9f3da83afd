// The save in the page: the SQLite store in a folder the page mounts from IndexedDB. After each
// committed write the page copies the folder back to IndexedDB in one transaction (web/page.js),
// so IndexedDB holds either the previous whole save or the new one, never a part.
#include "engine/web.h"

#include <emscripten.h>

namespace eng {

namespace {

EM_JS(void, pageSaveFolder, (), {
    if (Module.tapstorySave) Module.tapstorySave.sync();
});

class PageStore : public Store {
public:
    explicit PageStore(std::unique_ptr<Store> inner) : inner_(std::move(inner)) {}
    int32_t getInt(const std::string& k) const override { return inner_->getInt(k); }
    double getDouble(const std::string& k) const override { return inner_->getDouble(k); }
    bool getBool(const std::string& k) const override { return inner_->getBool(k); }
    std::string getString(const std::string& k) const override { return inner_->getString(k); }
    bool has(const std::string& k) const override { return inner_->has(k); }
    void setInt(const std::string& k, int32_t v) override { written([&] { inner_->setInt(k, v); }); }
    void setDouble(const std::string& k, double v) override { written([&] { inner_->setDouble(k, v); }); }
    void setBool(const std::string& k, bool v) override { written([&] { inner_->setBool(k, v); }); }
    void setString(const std::string& k, const std::string& v) override {
        written([&] { inner_->setString(k, v); });
    }
    std::map<std::string, StoreValue> all() const override { return inner_->all(); }
    void beginGroup() override {
        ++depth_;
        inner_->beginGroup();
    }
    void commitGroup() override {
        inner_->commitGroup();
        if (depth_ > 0 && --depth_ == 0) saveIfWritten();
    }
    uint64_t writeCount() const override { return inner_->writeCount(); }
    std::string location() const override { return inner_->location(); }

private:
    template <class F> void written(F write) {
        write();
        if (depth_ == 0) saveIfWritten();
    }
    // An unchanged value writes nothing, and nothing is copied.
    void saveIfWritten() {
        const uint64_t n = inner_->writeCount();
        if (n == savedAt_) return;
        savedAt_ = n;
        pageSaveFolder();
    }
    std::unique_ptr<Store> inner_;
    int depth_ = 0;
    uint64_t savedAt_ = inner_->writeCount();
};

} // namespace

std::unique_ptr<Store> openBrowserStore(const std::string& folder) {
    return std::make_unique<PageStore>(openStore(folder));
}

} // namespace eng
