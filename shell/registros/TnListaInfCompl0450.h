#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace ks {

// A complementary information of register 0450: its code and its text.
struct TnObservacao0450 {
    int32_t CodInfCompl = 0;
    std::string DescrInfCompl;
};

// The complementary texts of a file's documents numbered in the order they are met: the first text gets code 1,
// a text met again keeps its code. Used by the generators that number register 0450 themselves. Not thread-safe.
class TnListaInfCompl0450 {
public:
    // The code of `texto` (compared exactly), numbering it when new.
    int32_t Codigo(const std::string& texto) {
        auto it = lista_.find(texto);
        if (it != lista_.end())
            return it->second.CodInfCompl;
        const int32_t codigo = proximo_++;
        lista_.emplace(texto, TnObservacao0450{codigo, texto});
        return codigo;
    }
    bool Contem(const std::string& texto) const { return lista_.count(texto) > 0; }
    // Forgets every text; the next one gets code 1 again.
    void Limpar() {
        lista_.clear();
        proximo_ = 1;
    }
    const std::map<std::string, TnObservacao0450>& Itens() const { return lista_; }

private:
    std::map<std::string, TnObservacao0450> lista_;
    int32_t proximo_ = 1;
};

} // namespace ks
