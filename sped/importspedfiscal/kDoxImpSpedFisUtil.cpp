#include "sped/importspedfiscal/kDoxImpSpedFisUtil.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TRecord.h"

namespace kdox {

TLinhaRegistro CapturarLinha(const ks::TRecord& r) {
    TLinhaRegistro l;
    const auto& campos = r.GetFields();
    for (int i = 0; i < campos.Count(); ++i)
        l[campos.GetItem(i).GetName()] = campos.GetItem(i).GetAsString();
    return l;
}

const std::string& Campo(const TLinhaRegistro& l, const std::string& nome) {
    static const std::string vazio;
    auto it = l.find(nome);
    return it == l.end() ? vazio : it->second;
}

void TCacheMunicEstado::LimparCacheMunicEstado() {
    munic_.clear();
    mascaras_.clear();
}

const TRecDadosMunic* TCacheMunicEstado::PegarDadosMunic(const std::string& codigo) {
    const int64_t c = ks::StrToIntDef(ks::Trim(codigo), 0);
    auto it = munic_.find(c);
    if (it == munic_.end()) {
        ++leituras_;
        auto cur = conn_.Abrir("SELECT CODIGOMUNIC, SIGLAESTADO, CEPMUNIC FROM MUNICIPIO WHERE CODIGORAIS = :pCODIGO "
                               "ORDER BY SIGLAESTADO, CODIGOMUNIC",
                               {c});
        std::optional<TRecDadosMunic> m;
        if (cur->Proximo()) {
            m.emplace();
            if (!cur->Valor(0).IsNull())
                m->CodigoMunic = ks::StrToIntDef(cur->Valor(0).AsString(), 0);
            if (!cur->Valor(1).IsNull())
                m->SiglaEstado = ks::Utf8Left(cur->Valor(1).AsString(), 2);
            if (!cur->Valor(2).IsNull())
                m->Cep = cur->Valor(2).AsString();
        }
        it = munic_.emplace(c, std::move(m)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::string TCacheMunicEstado::PegarMascInscrEstad(const std::string& uf) {
    auto it = mascaras_.find(uf);
    if (it != mascaras_.end())
        return it->second;
    ++leituras_;
    auto cur = conn_.Abrir("SELECT MASCINSCRESTAD FROM ESTADO WHERE SIGLAESTADO = :pUF", {uf});
    std::string m;
    if (cur->Proximo() && !cur->Valor(0).IsNull())
        m = cur->Valor(0).AsString();
    mascaras_[uf] = m;
    return m;
}

} // namespace kdox
