#include "services/store_cache.h"

namespace eng {
namespace {

// Values for this session only: used when no save can be written, and by tests.
class MemoryStore final : public CachedStore {
public:
    explicit MemoryStore(Values values = {}) : CachedStore(std::move(values)) {}
    // Nothing is written, so a group has nothing to hold back.
    void beginGroup() override {}
    void commitGroup() override {}
    uint64_t writeCount() const override { return 0; }
    std::string location() const override { return "memory"; }

protected:
    void changed(const std::string&) override {}
};

} // namespace

std::unique_ptr<Store> makeMemoryStore() { return std::make_unique<MemoryStore>(); }
std::unique_ptr<CachedStore> makeMemoryStore(CachedStore::Values values) {
    return std::make_unique<MemoryStore>(std::move(values));
}

} // namespace eng
