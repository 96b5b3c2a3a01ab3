#include "sped/importspedfiscal/kDoxImpSpedFisC115.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC110.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"

namespace kdox {

TImpSpedFisC115::TImpSpedFisC115(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100, TImpSpedFisC110& c110)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC115(registros), config, c100,
                             "Erro ao processar C115: ", TMovimentos::Saidas),
      c110_(c110) {}

std::pair<ks::Nullable<int64_t>, std::string> TImpSpedFisC115::Municipio(int64_t codigoRais) {
    auto it = municipios_.find(codigoRais);
    if (it == municipios_.end()) {
        std::pair<ks::Nullable<int64_t>, std::string> m;
        auto cur =
            Conexao().Abrir("SELECT CODIGOMUNIC, SIGLAESTADO FROM MUNICIPIO WHERE CODIGORAIS = :pRAIS", {codigoRais});
        if (cur->Proximo()) {
            if (!cur->Valor(0).IsNull())
                m.first = cur->Valor(0).AsInteger();
            if (!cur->Valor(1).IsNull())
                m.second = cur->Valor(1).AsString();
        }
        it = municipios_.emplace(codigoRais, m).first;
    }
    return it->second;
}

void TImpSpedFisC115::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    c110_.RemoverLctoFisComplementar(e);
    auto& d = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiSPEDC115>(e.Lado());
    d.SeqSai = Quantidade<ks::TLctoFisSaiSPEDC115>(e);
    d.IndCarga = r.FieldByName("IND_CARGA").GetAsInteger();
    // A party: its CNPJ when there is one, otherwise its CPF.
    auto parte = [&](const char* cnpj, const char* cpf, ks::Nullable<int64_t>& tipo, std::string& inscr) {
        const std::string j = ks::Trim(r.FieldByName(cnpj).GetAsString());
        const std::string f = ks::Trim(r.FieldByName(cpf).GetAsString());
        if (!j.empty()) {
            tipo = 2;
            inscr = ks::FormatarInscrFederal(j, 2);
        } else if (!f.empty()) {
            tipo = 1;
            inscr = ks::FormatarInscrFederal(f, 1);
        }
    };
    parte("CNPJ_COL", "CPF_COL", d.TipoInscrCol, d.InscrFederalCol);
    parte("CNPJ_ENTG", "CPF_ENTG", d.TipoInscrEntg, d.InscrFederalEntg);
    d.IECol = ks::Trim(r.FieldByName("IE_COL").GetAsString());
    d.IEEntg = r.FieldByName("IE_ENTG").GetAsString();
    if (!r.FieldByName("COD_MUN_COL").IsNull()) {
        const auto [munic, uf] = Municipio(r.FieldByName("COD_MUN_COL").GetAsInteger());
        d.CodigoMuniCol = munic;
        d.SiglaEstado = uf;
    }
    if (!r.FieldByName("COD_MUN_ENTG").IsNull()) {
        const auto [munic, uf] = Municipio(r.FieldByName("COD_MUN_ENTG").GetAsInteger());
        d.CodigoMunicEntg = munic;
        d.SiglaEstadoEntg = uf;
    }
    d.CodigoInfCompl = TImpSpedFisC110::CodigoInfCompl(cfg.CodInfCompl);
    d.ComplInfCompl = cfg.ComplInfCompl;
}

} // namespace kdox
