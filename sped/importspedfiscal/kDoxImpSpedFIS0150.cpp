#include "sped/importspedfiscal/kDoxImpSpedFIS0150.h"

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "sped/importspedfiscal/kDoxSpedFisBloco0Factory.h"

namespace kdox {

namespace {

bool Vazio(const std::string& s) {
    return ks::Trim(s).empty();
}

} // namespace

TImpSpedFIS0150::TImpSpedFIS0150(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config), cache_(Conexao()) {
    ks::TRecord& r = TkDoxSpedFisBloco0Factory::CriarRegistro0150(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Carregar0150(reg); };
}

void TImpSpedFIS0150::Carregar0150(const ks::TRecord& r) {
    IncrementarProgresso();
    TLinhaRegistro l = CapturarLinha(r);
    const std::string cod = Campo(l, "COD_PART");
    pessoas_[cod] = std::move(l);
}

int64_t TImpSpedFIS0150::GetCodigoPessoa(const std::string& codPart) {
    inserirPessoa_ = false;
    ks::TAoSair restaurar([this] { inserirPessoa_ = true; });
    return Processar0150(codPart);
}

int64_t TImpSpedFIS0150::Processar0150(const std::string& codPart) {
    return Envolver("Erro ao processar 0150: ", [&] { return Resolver(codPart); });
}

std::pair<std::string, std::string> TImpSpedFIS0150::SepararEndereco(const std::string& ender) {
    const std::string e = ks::Trim(ender);
    const size_t p = e.find_first_of(" .");
    if (p == std::string::npos)
        return {e, ""};
    if (e[p] == '.')
        return {e.substr(0, p + 1), e.substr(p + 1)};
    return {e.substr(0, p), e.substr(p + 1)};
}

void TImpSpedFIS0150::Validar(const TLinhaRegistro& l) {
    const std::string& pais = Campo(l, "COD_PAIS");
    if (pais == "1058" && Vazio(Campo(l, "CPF")) && Vazio(Campo(l, "CNPJ")))
        throw ks::Exception(DescricaoLinha() + "Registro 0150, campo CPF ou CNPJ requerido e não informados!");
    std::string lista;
    auto faltou = [&](const char* nome) { lista += (lista.empty() ? "" : ", ") + std::string(nome); };
    if (Vazio(Campo(l, "NOME")))
        faltou("NOME");
    if (pais.empty())
        faltou("COD_PAIS");
    if (pais == "1058" && Campo(l, "COD_MUN").empty())
        faltou("COD_MUN");
    if (!lista.empty())
        Aviso(DescricaoLinha() + "Registro 0150, campo(" + lista + ") em branco");
}

int64_t TImpSpedFIS0150::Resolver(const std::string& codPart) {
    if (!controlePessoa_)
        controlePessoa_ = std::make_unique<ks::TnUtilPessoaSPED>(Conexao());
    auto& cfg = ConfigImpSpedFis();
    controlePessoa_->SetAlterarPessoaCampos(cfg.AlterarPessoaCampos);
    controlePessoa_->SetPodeAlterarPessoa(cfg.AlterarPessoa);
    auto it = pessoas_.find(codPart);
    if (it == pessoas_.end())
        return 0;
    const TLinhaRegistro& l = it->second;
    Validar(l);

    ks::TPessoaRecord p;
    int tipoPessoa = 2;
    p.Set("NOMEPESSOA", ks::Variant(Campo(l, "NOME")));
    p.Set("PRODUTRURAL", ks::Variant("0"));
    const std::string cpf = ks::Trim(Campo(l, "CPF")), cnpj = ks::Trim(Campo(l, "CNPJ"));
    if (!cpf.empty() && cpf != "00000000000") {
        tipoPessoa = 1;
        p.Set("TIPOINSCR", ks::Variant(int64_t{1}));
        p.Set("INSCRFEDERAL", ks::Variant(ks::FormatarInscrFederal(cpf, 1)));
    } else if (!cnpj.empty() && cnpj != "00000000000000") {
        p.Set("TIPOINSCR", ks::Variant(int64_t{2}));
        p.Set("INSCRFEDERAL", ks::Variant(ks::FormatarInscrFederal(cnpj, 2)));
    }
    const std::string& ie = Campo(l, "IE");
    p.Set("INSCRESTAD", ks::Variant(ie));
    const auto [lograd, endereco] = SepararEndereco(Campo(l, "ENDER"));
    p.Set("LOGRADPESSOA", ks::Variant(lograd));
    p.Set("ENDERECOPESSOA", ks::Variant(endereco));
    p.Set("NUMENDERPESSOA", ks::Variant(std::to_string(ks::StrToIntDef(ks::Trim(Campo(l, "NUM")), 0))));
    p.Set("COMPLENDERPESSOA", ks::Variant(Campo(l, "COMPL")));
    p.Set("BAIRROENDERPESSOA", ks::Variant(Campo(l, "BAIRRO")));
    // A municipality the table does not know leaves the participant in the establishment's own.
    int64_t munic = cfg.CodigoMunicEmpOri;
    std::string uf = cfg.SiglaEstadoEmpOri, cep = cfg.CepEnderecoEmpOri;
    if (const TRecDadosMunic* m = cache_.PegarDadosMunic(Campo(l, "COD_MUN"))) {
        if (m->CodigoMunic != 0)
            munic = m->CodigoMunic;
        if (!m->SiglaEstado.empty())
            uf = m->SiglaEstado;
        if (!m->Cep.empty())
            cep = m->Cep;
    }
    p.Set("CODIGOMUNIC", munic ? ks::Variant(munic) : ks::Variant());
    p.Set("SIGLAESTADO", ks::Variant(uf));
    p.Set("CEPENDERPESSOA", ks::Variant(cep));
    if (ks::StrToIntDef(ks::Trim(Campo(l, "COD_PAIS")), 0) != 1058) {
        p.Set("SIGLAESTADO", ks::Variant("EX"));
        p.Set("TIPOINSCR", ks::Variant(int64_t{4}));
    }
    if (tipoPessoa == 1 && !ie.empty()) {
        p.Set("INSCRPROD",
              ks::Variant(ks::FormatarConteudoMascara(ie, cache_.PegarMascInscrEstad(p.Texto("SIGLAESTADO")))));
        p.Set("PRODUTRURAL", ks::Variant("1"));
    }

    ks::Nullable<int64_t> codigo;
    if (p.Texto("SIGLAESTADO") == "EX")
        codigo = controlePessoa_->ProcurarPessoaExterior(p.Texto("INSCRFEDERAL"), p.Texto("NOMEPESSOA"));
    else
        codigo = controlePessoa_->EncontrarPessoaPorInscrFed(p);
    if (!codigo.IsNull())
        return codigo.Value();
    if (!inserirPessoa_)
        return 0;
    return controlePessoa_->InserirPessoaSped(p);
}

} // namespace kdox
