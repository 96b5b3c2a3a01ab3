#pragma once
#include <string>
#include <vector>

namespace kdox {

// The product family's splash form: the list of captions shown while the program starts.
class TnFrmSplashTorvane {
public:
    virtual ~TnFrmSplashTorvane() = default;
    // The captions shown, in order. The base shows none.
    virtual std::vector<std::string> GetListaSplashItens() const { return {}; }
};

// The module's splash form: the nine module names of the product family.
class TkDoxSSplash : public TnFrmSplashTorvane {
public:
    std::vector<std::string> GetListaSplashItens() const override;
};

} // namespace kdox
