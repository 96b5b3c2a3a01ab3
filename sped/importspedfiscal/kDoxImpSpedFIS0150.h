#pragma once
#include <map>
#include <memory>
#include <string>

#include "shell/fiscal/TnUtilPessoaSPED.h"
#include "sped/importspedfiscal/kDoxImpSpedFisUtil.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

// Register 0150: stages the participants while the file is read and resolves one into a person (PESSOA) only when a
// document asks for it through the hooks Processar0150 (find, else insert) and GetCodigoPessoa (find only). Each
// call builds the person afresh from the staged line, so nothing of one participant leaks into the next; nothing is
// cached between calls, so a participant is looked up again at each reference. Not thread-safe.
class TImpSpedFIS0150 : public TImpSpedFis {
public:
    TImpSpedFIS0150(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

    // The person code of the participant; 0 when it is not staged, or not found and not inserted. Raises Exception
    // "Erro ao processar 0150: ..." (the line prefix inside names the document's line).
    int64_t Processar0150(const std::string& codPart);
    int64_t GetCodigoPessoa(const std::string& codPart);

    // How ENDER splits into the kind of street (up to the first blank, or the first "." kept) and the rest.
    static std::pair<std::string, std::string> SepararEndereco(const std::string& ender);

private:
    void Carregar0150(const ks::TRecord& r);
    int64_t Resolver(const std::string& codPart);
    void Validar(const TLinhaRegistro& l);

    std::map<std::string, TLinhaRegistro> pessoas_;
    bool inserirPessoa_ = true;
    TCacheMunicEstado cache_;
    std::unique_ptr<ks::TnUtilPessoaSPED> controlePessoa_;
};

} // namespace kdox
