#include "sped/importspedfiscal/kDoxImpSpedFis0200.h"

#include <algorithm>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBloco0Factory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

namespace {

bool Vazio(const std::string& s) {
    return ks::Trim(s).empty();
}

// A number of the file ("1,5"); 0 when the text is not one.
ks::Decimal DecimalDe(const std::string& texto) {
    try {
        return ks::Decimal::FromString(ks::Trim(texto));
    } catch (const std::exception&) {
        return ks::Decimal();
    }
}

ks::Currency MoedaDe(const std::string& texto) {
    try {
        return ks::Currency::FromString(ks::Trim(texto));
    } catch (const std::exception&) {
        return ks::Currency();
    }
}

std::string Texto(const ks::Variant& v) {
    return v.IsNull() ? std::string() : ks::Trim(v.AsString());
}

} // namespace

TImpSpedFis0200::TImpSpedFis0200(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFis(arquivo, config), codigos_(Conexao()) {
    auto ligar = [this](ks::TRecord& r) {
        const std::string reg = r.GetName();
        r.OnImportAfterData = [this, reg](ks::TImporterFile&, ks::TRecord& rec, bool&) {
            Processar("Erro ao processar " + reg + ": ", [&] { Carregar(reg, rec); });
        };
    };
    ligar(TkDoxSpedFisBloco0Factory::CriarRegistro0190(arquivo.GetRecords()));
    ks::TRecord& r0200 = TkDoxSpedFisBloco0Factory::CriarRegistro0200(arquivo.GetRecords());
    ligar(r0200);
    // The children are accepted only under their item.
    ligar(TkDoxSpedFisBloco0Factory::CriarRegistro0206(r0200.GetRecords()));
    ligar(TkDoxSpedFisBloco0Factory::CriarRegistro0210(r0200.GetRecords()));
    ligar(TkDoxSpedFisBloco0Factory::CriarRegistro0220(r0200.GetRecords()));
    ligar(TkDoxSpedFisBloco0Factory::CriarRegistro0221(r0200.GetRecords()));
    auto cur = Conexao().Abrir("SELECT CODIGOCEST, NUMEROCEST FROM CEST ORDER BY NUMEROCEST");
    while (cur->Proximo())
        if (!cur->Valor(1).IsNull())
            cest_.emplace(ks::Trim(cur->Valor(1).AsString()), cur->Valor(0).AsInteger());
}

ks::TListaImport& TImpSpedFis0200::Pendentes() {
    if (!ConfigImpSpedFis().ImpFabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    return ConfigImpSpedFis().ImpFabrica->LstLctosCriados();
}

void TImpSpedFis0200::Enfileirar(std::unique_ptr<ks::TRegistroImport> obj) {
    ks::TRegistroImport& ref = *obj;
    Pendentes().push_back(std::move(obj));
    ConfigImpSpedFis().ImpFabrica->MoverParaInicio(ref);
}

bool TImpSpedFis0200::Existe(const std::string& sql, const std::vector<ks::Variant>& params) {
    return Conexao().Abrir(sql, params)->Proximo();
}

std::string TImpSpedFis0200::FormatarReferenciaProduto(const std::string& codItem) {
    return ks::Trim(codItem);
}

void TImpSpedFis0200::Carregar(const std::string& reg, const ks::TRecord& r) {
    IncrementarProgresso();
    TLinhaRegistro l = CapturarLinha(r);
    const int64_t linha = ImporterFile().LinhaAtual();
    if (reg == "0200") {
        ultimoItem_ = Campo(l, "COD_ITEM");
        produtos_[ultimoItem_] = std::move(l);
    } else if (reg == "0190") {
        unidades_[Campo(l, "UNID")] = {Campo(l, "DESCR"), linha};
    } else if (reg == "0206") {
        combustiveis_[ultimoItem_] = Campo(l, "CODCOMB");
    } else if (reg == "0210") {
        componentes_.emplace(ultimoItem_, std::move(l));
    } else if (reg == "0220") {
        fatores_.emplace(ultimoItem_, TLinha0220{std::move(l), linha});
    } else if (reg == "0221") {
        atomicos_.emplace(ultimoItem_, std::move(l));
    }
}

ks::TProduto* TImpSpedFis0200::ProcessarRegistro0200(const std::string& codItem) {
    return Envolver("Erro ao processar 0200: ", [&] { return Resolver(codItem); });
}

ks::TProduto* TImpSpedFis0200::Resolver(const std::string& codItem) {
    auto it = produtos_.find(codItem);
    if (it == produtos_.end())
        throw ks::Exception("Produto " + codItem + " não encontrado no registro 0200.");
    const TLinhaRegistro& l = it->second;
    std::string brancos;
    for (const char* nome : {"COD_ITEM", "DESCR_ITEM", "UNID_INV", "TIPO_ITEM"})
        if (Vazio(Campo(l, nome)))
            brancos += (brancos.empty() ? "" : ", ") + std::string(nome);
    if (!brancos.empty())
        Aviso(DescricaoLinha() + "Registro 0200, campo \"" + brancos + "\" em branco");
    const std::string referencia = FormatarReferenciaProduto(codItem);
    produto_ = nullptr;
    const int64_t codigo = ObterCodigoProduto(l, referencia);
    if (codigo == -1) {
        Erro(DescricaoLinha() + "Não foi possível incluir o produto do lançamento fiscal! Descrição do Produto: " +
             Campo(l, "DESCR_ITEM"));
        return nullptr;
    }
    ks::TProduto* produto = produto_;
    VincularItensAtomicos0221(codItem, codigo);
    if (ConfigImpSpedFis().ImportaRegK == 2)
        VincularComponentes0210(codItem, codigo);
    ProcessarRegistro0190(codItem, *produto);
    produto_ = produto;
    return produto;
}

int64_t TImpSpedFis0200::ObterCodigoProduto(const TLinhaRegistro& l, const std::string& referencia) {
    auto& cfg = ConfigImpSpedFis();
    ks::TProduto* p = EncontrarProdutoPorReferencia(referencia);
    const bool detalhar = cfg.CfgImpSPEDFis && cfg.CfgImpSPEDFis->GetDetalharProduto();
    if (!p && detalhar)
        return IncluirProduto0200(l, referencia);
    if (!detalhar || !p)
        return -1;
    if (cfg.AlterarProduto == 1 || cfg.AlterarProduto == 2)
        AtualizarProdutoPelaOpcao(l, referencia);
    Divergencias(l, *p);
    return p->CodigoProduto.ValueOr(-1);
}

std::unique_ptr<ks::TProduto> TImpSpedFis0200::CarregarProduto(const std::string& onde,
                                                               const std::vector<ks::Variant>& params) {
    std::vector<ks::Variant> p{ConfigImpSpedFis().GetCodigoEmpresa()};
    p.insert(p.end(), params.begin(), params.end());
    auto cur = Conexao().Abrir(
        "SELECT * FROM PRODUTO WHERE CODIGOEMPRESA = :pCodigoEmpresa AND " + onde + " ORDER BY CODIGOPRODUTO", p);
    if (!cur->Proximo())
        return nullptr;
    auto produto = std::make_unique<ks::TProduto>();
    const auto& colunas = cur->Colunas();
    for (size_t i = 0; i < colunas.size(); ++i) {
        const int idx = produto->IndicePropriedade(colunas[i].nome);
        if (idx >= 0)
            produto->SetPropriedade(idx, cur->Valor(static_cast<int>(i)));
    }
    return produto;
}

ks::TProduto* TImpSpedFis0200::EncontrarProdutoPorReferencia(const std::string& referencia) {
    auto it = produtosLocais_.find(referencia);
    if (it == produtosLocais_.end()) {
        auto p = CarregarProduto("REFERENPRODUTO = :pReferenc", {referencia});
        if (!p)
            return nullptr;
        it = produtosLocais_.emplace(referencia, std::move(p)).first;
    }
    produto_ = it->second.get();
    return produto_;
}

ks::TProduto* TImpSpedFis0200::Procurar0200PeloCod(int64_t codigo) {
    produto_ = nullptr;
    for (auto& [ref, p] : produtosLocais_)
        if (p->CodigoProduto.ValueOr(-1) == codigo)
            return produto_ = p.get();
    auto p = CarregarProduto("CODIGOPRODUTO = :pCodigoProd", {codigo});
    if (!p)
        return nullptr;
    const std::string ref = p->ReferenProduto;
    produtosLocais_[ref] = std::move(p);
    return produto_ = produtosLocais_[ref].get();
}

std::unique_ptr<ks::TProduto> TImpSpedFis0200::MontarProduto0200(const TLinhaRegistro& l,
                                                                 const std::string& referencia) {
    auto& cfg = ConfigImpSpedFis();
    auto p = std::make_unique<ks::TProduto>();
    p->ReferenProduto = referencia;
    if (cfg.CfgImpSPEDFis && cfg.CfgImpSPEDFis->GetCodigoGrupoProduto() >= 0)
        p->CodigoGrupoProduto = cfg.CfgImpSPEDFis->GetCodigoGrupoProduto();
    const std::string& descr = Campo(l, "DESCR_ITEM");
    p->DescrProduto = descr.empty() ? "*** ARRUMAR ***" : ks::Utf8Left(descr, 120);
    p->UnidadeMedida = Vazio(Campo(l, "UNID_INV")) ? "UN" : Campo(l, "UNID_INV");
    p->DataAtualizacao = ks::TDateTime::Today();
    if (cfg.CodigoUsuario > 0)
        p->CodigoUsuario = cfg.CodigoUsuario;
    p->Dacon = "0";
    p->Dnf = "0";
    p->IndicadorTipo = ks::StrToIntDef(ks::Trim(Campo(l, "TIPO_ITEM")), 0);
    if (const int64_t comb = ProcessarRegistro0206(Campo(l, "COD_ITEM")); comb != 0)
        p->CodComb = std::to_string(comb);
    p->CodigoNCM = Campo(l, "COD_NCM");
    // No default-product configuration by NCM: the classification every new product starts with.
    p->CstEntrada = 50;
    p->CstSaida = 1;
    p->CstCofinsEntrada = 50;
    p->CstCofinsSaida = 1;
    p->GerarAjusteDebitoLC = "1";
    p->TipoCredito = p->TipoCreditoCofins = "4.3.07.00";
    p->TipoDebito = p->TipoDebitoCofins = "4.3.05.00";
    p->CodBarra = ks::Utf8Left(Campo(l, "COD_BARRA"), 60);
    p->AliqICMS = MoedaDe(Campo(l, "ALIQ_ICMS"));
    if (!Campo(l, "COD_GEN").empty())
        p->CodGen = std::to_string(ks::StrToIntDef(ks::Trim(Campo(l, "COD_GEN")), 0));
    const std::string cest = ks::Trim(Campo(l, "NUMERO_CEST"));
    if (!cest.empty()) {
        // The CEST table keeps the code as "NN.NNN.NN"; the file writes its seven digits.
        const bool digitos =
            cest.size() == 7 && std::all_of(cest.begin(), cest.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        auto it = cest_.find(digitos ? cest.substr(0, 2) + "." + cest.substr(2, 3) + "." + cest.substr(5, 2) : cest);
        if (it != cest_.end())
            p->CodigoCEST = it->second;
    }
    return p;
}

std::string TImpSpedFis0200::UFEstab() {
    if (!ufLida_) {
        ufEstab_ = GetUFEstab();
        ufLida_ = true;
    }
    return ufEstab_;
}

int64_t TImpSpedFis0200::IncluirProduto0200(const TLinhaRegistro& l, const std::string& referencia) {
    const int64_t empresa = ConfigImpSpedFis().GetCodigoEmpresa();
    auto p = MontarProduto0200(l, referencia);
    p->CodigoEmpresa = empresa;
    p->CodigoProduto = codigos_.Reservar("PRODUTO", "CODIGOPRODUTO", empresa);
    auto gravar = std::make_unique<ks::TProduto>();
    ks::CopiarValores(*p, *gravar);
    Enfileirar(std::move(gravar));
    const int64_t codigo = p->CodigoProduto.Value();
    produto_ = p.get();
    produtosLocais_[referencia] = std::move(p);
    AliquotaICMS(l, codigo, false);
    return codigo;
}

void TImpSpedFis0200::AliquotaICMS(const TLinhaRegistro& l, int64_t codigo, bool atualizar) {
    const ks::Currency aliq = MoedaDe(Campo(l, "ALIQ_ICMS"));
    const int64_t empresa = ConfigImpSpedFis().GetCodigoEmpresa();
    const std::string uf = UFEstab();
    const std::string chave = std::to_string(codigo) + ";" + uf;
    if (atualizar &&
        (aliqLocais_.count(chave) || Existe("SELECT 1 FROM PRODUTOALIQICMS WHERE CODIGOEMPRESA = :pEMPRESA AND "
                                            "CODIGOPRODUTO = :pPRODUTO AND SIGLAESTADO = :pUF",
                                            {empresa, codigo, uf}))) {
        aliqLocais_.insert(chave);
        if (aliq != ks::Currency())
            Pendentes().push_back(std::make_unique<ks::TUpdateProduto>(
                "PRODUTOALIQICMS", std::vector<std::pair<std::string, ks::Variant>>{{"ALIQICMS", ks::Variant(aliq)}},
                std::vector<std::pair<std::string, ks::Variant>>{{"CODIGOEMPRESA", ks::Variant(empresa)},
                                                                 {"CODIGOPRODUTO", ks::Variant(codigo)},
                                                                 {"SIGLAESTADO", ks::Variant(uf)}}));
        return;
    }
    if (aliq == ks::Currency())
        return;
    auto a = std::make_unique<ks::TProdutoAliqICMS>();
    a->CodigoEmpresa = empresa;
    a->CodigoProduto = codigo;
    a->SiglaEstado = uf;
    a->AliqICMS = aliq;
    aliqLocais_.insert(chave);
    Enfileirar(std::move(a));
}

void TImpSpedFis0200::AtualizarProdutoPelaOpcao(const TLinhaRegistro& l, const std::string& referencia) {
    auto montado = MontarProduto0200(l, referencia);
    std::vector<std::string> campos;
    std::vector<ks::Variant> valores;
    for (const auto& nome : ConfigImpSpedFis().AlterarProdutoCampos)
        if (montado->IndicePropriedade(nome) >= 0) {
            campos.push_back(nome);
            valores.push_back(montado->Valor(nome));
        }
    if (!campos.empty())
        AtualizarCamposProduto(campos, valores, &l);
}

void TImpSpedFis0200::AlterarCamposProduto0200(const std::string& referencia, const std::vector<std::string>& campos,
                                               const std::vector<std::string>& valores) {
    if (!produto_ || produto_->ReferenProduto != referencia)
        throw ks::Exception("É necessário encontrar o produto antes de altera-lo");
    std::vector<std::string> nomes;
    std::vector<ks::Variant> v;
    for (size_t i = 0; i < campos.size() && i < valores.size(); ++i)
        if (produto_->IndicePropriedade(campos[i]) >= 0) {
            nomes.push_back(campos[i]);
            v.emplace_back(valores[i]);
        }
    AtualizarCamposProduto(nomes, v, nullptr);
}

void TImpSpedFis0200::AtualizarCamposProduto(const std::vector<std::string>& campos,
                                             const std::vector<ks::Variant>& valores, const TLinhaRegistro* linha) {
    ks::TProduto& p = *produto_;
    const auto& d = p.Descricao();
    std::vector<std::pair<std::string, ks::Variant>> sets;
    for (size_t i = 0; i < campos.size(); ++i) {
        const std::string novo = Texto(valores[i]);
        if (novo.empty() || novo == Texto(p.Valor(campos[i])))
            continue;
        p.SetValor(campos[i], ks::Variant(novo));
        const auto& c = d.campos[static_cast<size_t>(d.Indice(campos[i]))];
        sets.emplace_back(c.ColunaDoLado(ks::TLado::Ent), p.Valor(campos[i]));
    }
    const int64_t codigo = p.CodigoProduto.ValueOr(-1);
    if (!sets.empty())
        Pendentes().push_back(std::make_unique<ks::TUpdateProduto>(
            "PRODUTO", std::move(sets),
            std::vector<std::pair<std::string, ks::Variant>>{
                {"CODIGOEMPRESA", ks::Variant(ConfigImpSpedFis().GetCodigoEmpresa())},
                {"CODIGOPRODUTO", ks::Variant(codigo)}}));
    if (linha)
        AliquotaICMS(*linha, codigo, true);
}

void TImpSpedFis0200::Divergencias(const TLinhaRegistro& l, const ks::TProduto& p) {
    const std::string codigo = std::to_string(p.CodigoProduto.ValueOr(-1));
    const std::string unidade = Campo(l, "UNID_INV");
    if (mensagensProduto_.insert(codigo + ";UNIDADEMEDIDA").second && unidade != p.UnidadeMedida && unidade != "UN")
        Aviso(DescricaoLinha() + "Produto " + codigo + ", Unidade de medida do Produto diverge da Nota. Produto: \"" +
              p.UnidadeMedida + "\"  Nota: \"" + unidade + "\"");
    const std::string& ncm = Campo(l, "COD_NCM");
    auto numero = [](const std::string& s) {
        return ks::StrToIntDef(ks::LimparStrToInscricaoFederal(s).substr(0, 18), 0);
    };
    if (mensagensProduto_.insert(codigo + ";CODIGONCM").second && !ncm.empty() && numero(ncm) != numero(p.CodigoNCM))
        Aviso(DescricaoLinha() + "Produto " + codigo + ", CM/Classificação Fiscal \"TIPI\" divergente a Nota. " +
              "Produto: \"" + ks::LimparStrToInscricaoFederal(p.CodigoNCM) + "\"  Nota: \"" + ncm + "\"");
}

// ---- Children ----

void TImpSpedFis0200::RegistrarUnidade(const std::string& unidade) {
    if (unidade.empty() || unidadesProcuradas_.count(unidade))
        return;
    auto it = unidades_.find(unidade);
    if (it == unidades_.end())
        return;
    const int64_t empresa = ConfigImpSpedFis().GetCodigoEmpresa();
    if (!it->second.descr.empty() &&
        !Existe("SELECT 1 FROM UNIDMEDIDANOME WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOUN = :pUN",
                {empresa, unidade})) {
        auto u = std::make_unique<ks::TUnidMedidaNome>();
        u->CodigoEmpresa = empresa;
        u->CodigoUN = unidade;
        u->NomeUN = it->second.descr;
        Enfileirar(std::move(u));
    }
    unidadesProcuradas_.insert(unidade);
}

void TImpSpedFis0200::ProcessarRegistro0190(const std::string& codItem, const ks::TProduto& p) {
    Envolver("Erro ao processar 0190: ", [&] {
        const int64_t empresa = ConfigImpSpedFis().GetCodigoEmpresa();
        const int64_t codigo = p.CodigoProduto.ValueOr(-1);
        RegistrarUnidade(Campo(produtos_[codItem], "UNID_INV"));
        const std::string aviso0220 = " - Código de barras informado no 0220 é igual ao 0200. Não podem ser "
                                      "informados GTINs iguais para fatores de conversão de produtos";
        auto [ini, fim] = fatores_.equal_range(codItem);
        for (auto it = ini; it != fim; ++it) {
            const TLinhaRegistro& f = it->second.campos;
            const std::string unidade = Campo(f, "UNID_CONV"), barras = Campo(f, "COD_BARRA");
            const std::string linha = std::to_string(it->second.linha);
            if (!fatoresProcurados_.insert(std::to_string(codigo) + ";" + unidade).second)
                continue;
            if (Existe("SELECT 1 FROM SPEDFIS0220 WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOPRODUTO = :pPRODUTO AND "
                       "CODIGOUN = :pUN",
                       {empresa, codigo, unidade})) {
                if (!barras.empty() && barras != p.CodBarra)
                    Pendentes().push_back(std::make_unique<ks::TUpdateProduto>(
                        "SPEDFIS0220",
                        std::vector<std::pair<std::string, ks::Variant>>{{"CODIGOBARRAS", ks::Variant(barras)}},
                        std::vector<std::pair<std::string, ks::Variant>>{{"CODIGOEMPRESA", ks::Variant(empresa)},
                                                                         {"CODIGOPRODUTO", ks::Variant(codigo)},
                                                                         {"CODIGOUN", ks::Variant(unidade)}}));
                else if (!barras.empty())
                    Aviso("Linha " + linha + aviso0220);
                continue;
            }
            auto u = unidades_.find(unidade);
            if (u == unidades_.end())
                continue;
            if (u->second.descr.empty()) {
                Aviso("Linha " + std::to_string(u->second.linha) +
                      " - Registro 0190 incompleto, campo descrição é obrigatório para a importação, registro "
                      "ignorado");
                Aviso("Linha " + linha +
                      " - Registro 0220, campo Unidade de Medida não encontrado. Registro ignorado.");
                continue;
            }
            RegistrarUnidade(unidade);
            auto r = std::make_unique<ks::TSPEDFIS0220>();
            r->CodigoEmpresa = empresa;
            r->CodigoProduto = codigo;
            r->CodigoUN = unidade;
            if (barras != p.CodBarra)
                r->CodigoBarras = barras;
            else if (!barras.empty())
                Aviso("Linha " + linha + aviso0220);
            r->Fator = DecimalDe(Campo(f, "FAT_CONV"));
            Enfileirar(std::move(r));
        }
    });
}

int64_t TImpSpedFis0200::ProcessarRegistro0206(const std::string& codItem) {
    auto it = combustiveis_.find(codItem);
    if (it == combustiveis_.end())
        return 0;
    const int64_t codigo = ks::StrToIntDef(ks::Trim(it->second), 0);
    if (Existe("SELECT 1 FROM SPEDFIS0206 WHERE CODCOMB = :pCODCOMB", {codigo}))
        return codigo;
    auto r = std::make_unique<ks::TSpedFis0206>();
    r->CodComb = codigo;
    r->DescrComb = "*** ARRUMAR ***";
    Enfileirar(std::move(r));
    combustiveis_.erase(it);
    return codigo;
}

std::vector<std::pair<TLinhaRegistro, int64_t>>
TImpSpedFis0200::ResolverFilhos(std::multimap<std::string, TLinhaRegistro>& staged, const std::string& codItem,
                                const std::string& campo, const std::string& descricao, const std::string& registro) {
    std::vector<TLinhaRegistro> linhas;
    auto [ini, fim] = staged.equal_range(codItem);
    for (auto it = ini; it != fim; ++it)
        linhas.push_back(std::move(it->second));
    staged.erase(codItem);
    std::vector<std::pair<TLinhaRegistro, int64_t>> r;
    for (auto& l : linhas) {
        // The item it names is an item of the file: its product is resolved as any other.
        const std::string item = Campo(l, campo);
        ks::TProduto* produto = nullptr;
        try {
            produto = Resolver(item);
        } catch (const ks::EAbort&) {
            throw;
        } catch (const std::exception&) {
        }
        if (!produto) {
            Erro(DescricaoLinha() + descricao + " " + item + " do produto " + FormatarReferenciaProduto(codItem) +
                 " não encontrado, registro " + registro + " será ignorado");
            continue;
        }
        r.emplace_back(std::move(l), produto->CodigoProduto.ValueOr(-1));
    }
    return r;
}

void TImpSpedFis0200::VincularComponentes0210(const std::string& codItem, int64_t codigo) {
    const auto& cfg = ConfigImpSpedFis();
    for (const auto& [l, insumo] : ResolverFilhos(componentes_, codItem, "COD_ITEM_COMP", "Componente", "0210")) {
        if (!Existe("SELECT 1 FROM SPEDFIS0210 WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND "
                    "CODIGOPRODUTO = :pPRODUTO AND CODIGOINSUMO = :pINSUMO",
                    {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), codigo, insumo}) &&
            !lista0210_.count({codigo, insumo})) {
            auto r = std::make_unique<ks::TSpedFis0210>();
            r->CodigoEmpresa = cfg.GetCodigoEmpresa();
            r->CodigoEstab = cfg.GetCodigoEstab();
            r->CodigoProduto = codigo;
            r->CodigoInsumo = insumo;
            r->Quantidade = DecimalDe(Campo(l, "QTD_COMP"));
            r->Perda = DecimalDe(Campo(l, "PERDA"));
            Enfileirar(std::move(r));
        }
        lista0210_.insert({codigo, insumo});
    }
}

bool TImpSpedFis0200::ValidarProdutoInsumo0210(int64_t produto, int64_t insumo) const {
    return lista0210_.count({produto, insumo}) > 0;
}

void TImpSpedFis0200::VincularItensAtomicos0221(const std::string& codItem, int64_t codigo) {
    const int64_t empresa = ConfigImpSpedFis().GetCodigoEmpresa();
    for (const auto& [l, atomico] : ResolverFilhos(atomicos_, codItem, "COD_ITEM_ATOMICO", "Item atômico", "0221")) {
        if (Existe("SELECT 1 FROM SPEDFIS0221 WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOPRODUTO = :pPRODUTO AND "
                   "CODIGOPRODUTOATOMICO = :pATOMICO",
                   {empresa, codigo, atomico}))
            continue;
        auto r = std::make_unique<ks::TSPEDFIS0221>();
        r->CodigoEmpresa = empresa;
        r->CodigoProduto = codigo;
        r->CodigoProdutoAtomico = atomico;
        r->QtdContida = DecimalDe(Campo(l, "QTD_CONTIDA"));
        Enfileirar(std::move(r));
    }
}

} // namespace kdox
