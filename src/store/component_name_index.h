#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace velmo {

class TComponent;

// The named components of one owner by name, ASCII letter case ignored: open addressing over
// the components themselves, average constant time. Names are unique within an owner, so the
// one match is also the first-acquired one.
class ComponentNameIndex {
public:
    void Insert(TComponent* component);
    // name: the name component was inserted under.
    void Erase(const TComponent* component, std::string_view name);
    TComponent* Find(std::string_view name) const;

private:
    static std::size_t Hash(std::string_view name);
    void Rehash(std::size_t capacity);

    std::vector<TComponent*> slots_; // null: never used; Erased(): freed for reuse
    std::size_t live_ = 0;
    std::size_t used_ = 0; // live and erased slots
};

bool SameTextAscii(std::string_view a, std::string_view b);

} // namespace velmo
