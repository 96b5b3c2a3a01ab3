#pragma once
#include <map>
#include <string>
#include <utility>

#include "sped/importspedfiscal/kDoxImpSpedFisDetalheC100.h"

namespace kdox {

class TImpSpedFisC110;

// Register C115 (places of collection and delivery of an outgoing document): one row of the entry with the parties'
// registrations and municipalities and the information, in place of the C110 row; incoming documents write nothing. Not
// thread-safe.
class TImpSpedFisC115 : public TImpSpedFisDetalheC100 {
public:
    TImpSpedFisC115(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                    TImpSpedFisC100& c100, TImpSpedFisC110& c110);

protected:
    void Preencher(const ks::TRecord& r, ks::TLctoFis& e) override;

private:
    TImpSpedFisC110& c110_;
    // MUNICIPIO by its RAIS code: (CODIGOMUNIC, SIGLAESTADO); cached per code.
    std::pair<ks::Nullable<int64_t>, std::string> Municipio(int64_t codigoRais);
    std::map<int64_t, std::pair<ks::Nullable<int64_t>, std::string>> municipios_;
};

} // namespace kdox
