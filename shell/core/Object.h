#pragma once
#include <memory>

namespace ks {

// Base of every object that can travel inside a Variant or a panel item by reference (datasets handed between
// modules, for instance). Shared ownership: the receiver keeps the object alive as long as it holds the reference.
class TObject : public std::enable_shared_from_this<TObject> {
public:
    virtual ~TObject() = default;
};

using TObjectPtr = std::shared_ptr<TObject>;

} // namespace ks
