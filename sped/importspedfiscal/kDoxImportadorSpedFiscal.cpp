#include "sped/importspedfiscal/kDoxImportadorSpedFiscal.h"

#include <cmath>
#include <fstream>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/msg/TnCancelamento.h"
#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnFraProgresso.h"
#include "sped/importspedfiscal/kDoxImpSpedFIS0150.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0200.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0450.h"
#include "sped/importspedfiscal/kDoxImpSpedFis1100.h"
#include "sped/importspedfiscal/kDoxImpSpedFis1300.h"
#include "sped/importspedfiscal/kDoxImpSpedFisC100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisD100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisE111.h"
#include "sped/importspedfiscal/kDoxImpSpedFisEquipamentos.h"
#include "sped/importspedfiscal/kDoxImpSpedFisFactory.h"
#include "sped/importspedfiscal/kDoxImpSpedFisH005.h"
#include "sped/importspedfiscal/kDoxImpSpedFisK100.h"
#include "sped/importspedfiscal/kDoxImpSpedFisProcReferenc.h"

namespace kdox {

namespace {

using ks::Currency;

const std::string kP = "\"Configurações/Importações\" Opção: Sped Fiscal, \"Configuração Importação\"";
// Where an establishment chooses its import configuration.
const std::string kM = "Cadastros\\Estabelecimentos\\Configurações Fiscais";

Currency R(const ks::Nullable<Currency>& v) {
    return v.ValueOr(Currency()).Round(2);
}

// The items' expenses and freight made to add up to the document's: the last item takes the difference.
void ConciliarDespesasEFrete(ks::TLctoFis& e) {
    if (e.LctoFisProdutoList.empty())
        return;
    ks::TLctoFisProduto& u = *e.LctoFisProdutoList.back();
    Currency bruto, despesas, fretes;
    for (const auto& i : e.LctoFisProdutoList) {
        bruto += i->ValorDespesa.ValueOr(Currency());
        despesas += R(i->ValorDespesa);
        fretes += R(i->VlrFrete);
    }
    bruto = bruto.Round(2);
    const Currency outras = R(e.VlrOutrDesp);
    if (outras != bruto) {
        const Currency d = (bruto > outras ? bruto - outras : outras - bruto).Round(2);
        const Currency s = bruto > outras ? -d : d;
        u.ValorDespesa = R(u.ValorDespesa) + s;
        // Unit value and total move against the expense: what leaves the expense stays in the item's value.
        u.ValorUnitario = u.ValorUnitario.ValueOr(ks::Decimal()).Round(2) - ks::Decimal::FromDouble(s.ToDouble(), 2);
        u.ValorTotal = R(u.ValorTotal) - s;
    } else if (outras != despesas.Round(2)) {
        const Currency d = (despesas > outras ? despesas - outras : outras - despesas).Round(2);
        u.ValorDespesa = R(u.ValorDespesa) + (despesas > outras ? -d : d);
    }
    const Currency frete = R(e.VlrFrete);
    if (frete != fretes.Round(2)) {
        Currency cfops;
        for (const auto& c : e.LctoFisCFOPList)
            cfops += R(c->ValorContabilImposto);
        Currency x;
        if (fretes > frete) {
            x = -(fretes - frete);
            u.VlrFrete = R(u.VlrFrete) + x;
        } else {
            x = frete - fretes;
            u.VlrFrete = R(u.VlrFrete) + x;
        }
        if ((cfops - e.ValorContabil.ValueOr(Currency())).Round(4) != Currency())
            for (auto& c : e.LctoFisCFOPList)
                if (c->CodigoCFOP.ValueOr(-1) == u.CodigoCFOP.ValueOr(-2) && c->AliqImposto == u.AliqICMS) {
                    for (auto* v :
                         {&c->BaseCalculoImposto, &c->ValorContabilImposto, &c->IsentasImposto, &c->OutrasImposto})
                        if (v->ValueOr(Currency()) > Currency())
                            *v = v->Value() + x;
                }
    }
}

// Whether the file reaches its register 9999 and that register counts the lines up to itself: a file cut short (a
// copy that stopped, a download that broke) would otherwise be imported in part and reported as imported. What
// follows 9999 (the signature of a transmitted file) is not the file's content.
bool ArquivoCompleto(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in)
        return true; // the parser reports a file it cannot open
    std::string linha;
    int64_t linhas = 0;
    while (std::getline(in, linha)) {
        ++linhas;
        const std::string t = ks::Trim(linha);
        if (t.starts_with("|9999|")) {
            const auto partes = ks::Split(t, '|');
            return partes.size() >= 3 && ks::StrToIntDef(partes[2], -1) == linhas;
        }
    }
    return false;
}

} // namespace

TImportadorSpedFiscal::TImportadorSpedFiscal(ks::TnSQLConnection& conn, TConfigImpSpedFis& config,
                                             ks::TnControleMensagem& msg)
    : conn_(conn), config_(config), msg_(msg), cfgImp_(conn),
      gravador_(conn, config.GetCodigoEmpresa(), config.PermitirErros, false), separador_(conn, fabrica_) {
    gravador_.SetMensagens(&msg_, config_.CaminhoArquivo);
}

TImportadorSpedFiscal::~TImportadorSpedFiscal() = default;

void TImportadorSpedFiscal::SetCancelar(bool v) {
    cancelar_ = v;
    if (arquivo_)
        arquivo_->SetCancelar(v);
}

void TImportadorSpedFiscal::ValidarConfiguracao() {
    cfgImp_.LimparChave();
    cfgImp_.SetChave(config_.GetCodigoEmpresa(), config_.GetCodigoEstab());
    if (!cfgImp_.GetExisteConfiguracao())
        throw ks::Exception("Configuração para importação do SPED Fiscal não cadastrada! Cadastrar em \"" + kP +
                            "\"\rEm seguida, acesse as configurações da filial em \"" + kM +
                            "\" e selecione uma configuração de importação no campo \"Tabela Importação SPED Fiscal\"");
    if (!cfgImp_.GetExisteConfiguracaoOutros() || cfgImp_.GetPessoaSped() == -1)
        throw ks::Exception("Campos requeridos não informados! Informar em \"" + kP + "\" na aba \"Outros\"");
    if (cfgImp_.GetDetalharProduto() && cfgImp_.GetCodigoGrupoProduto() == -1)
        throw ks::Exception("Grupo Produto inválido! Cadastrar em \"" + kP + "\" na aba \"Outros\"");
    if (config_.ImportaRegH010 == 1 && !cfgImp_.GetDetalharProduto())
        msg_.AddAviso("Registro H010 não importado! Para importar é necessário em \"Configurações\\Importações\" "
                      "Opção: Sped Fiscal, \"Configuração Importação\" aba Outros, campo Detalhar Produto esteja "
                      "informado Sim.");
}

void TImportadorSpedFiscal::PreProcessar(ks::TListaImport& lista) {
    separador_.CriarFObjectOrigem();
    for (auto& o : lista) {
        auto* e = dynamic_cast<ks::TLctoFis*>(o.get());
        if (!e)
            continue;
        try {
            ConciliarDespesasEFrete(*e);
            separador_.SepararLancamentos(*e);
        } catch (const std::exception& ex) {
            throw ks::Exception("Erro ao processar registro  NF:" +
                                (e->NumeroNF.IsNull() ? std::string() : std::to_string(e->NumeroNF.Value())) + " - " +
                                ex.what());
        }
    }
    separador_.FinalizarLancamentos(lista);
    separador_.DestruirFObjectOrigem();
}

ks::TListaImport TImportadorSpedFiscal::GravarLista(ks::TListaImport& lista) {
    // The current rows of the factory belong to the objects about to be written and released.
    if (&lista == &fabrica_.LstLctosCriados())
        fabrica_.LimparReferencias();
    PreProcessar(lista);
    if (config_.Progresso)
        config_.Progresso->IncProgressoParcial("Gravando dados...", 0);
    return gravador_.GravarListaLancamento(lista);
}

void TImportadorSpedFiscal::ErroLinha(const std::exception& e) {
    if (dynamic_cast<const ks::EAbort*>(&e) || dynamic_cast<const ks::ECancelado*>(&e))
        throw;
    msg_.AddErro(e.what(), config_.CaminhoArquivo);
    if (config_.PermitirErros) {
        // A failing child line loses its whole document, which would otherwise be written without it; a failing
        // opening line leaves no current document for the children that follow it.
        const ks::TRecord* r = arquivo_->GetRecordAtual();
        // C850 lies in the file's top level but belongs to the CF-e above it.
        if (r && (r->GetParent() || r->GetName() == "C850") && fabrica_.LctoFis())
            fabrica_.CancelarImportacaoLancamento(*fabrica_.LctoFis());
        else
            fabrica_.LimparReferencias();
        return;
    }
    msg_.AddInformacao("Arquivo processado com sucesso! Porem ocorreram erros e todos os registros foram cancelados "
                       "devido ao parâmetro \"Tratamento de Erros\" estar para \"Não Permitir Erros\".",
                       config_.CaminhoArquivo);
    throw ks::Exception(e.what());
}

TResultadoImportacao TImportadorSpedFiscal::Importar() {
    ValidarConfiguracao();
    if (!ArquivoCompleto(config_.CaminhoArquivo)) {
        msg_.AddErro("Arquivo incompleto ou truncado: o registro 9999 não confere com a quantidade de linhas do "
                     "arquivo. Nada foi importado.",
                     config_.CaminhoArquivo);
        return TResultadoImportacao::Recusado;
    }
    config_.CfgImpSPEDFis = &cfgImp_;
    config_.ImpFabrica = &fabrica_;
    config_.Mensagens = &msg_;
    config_.SetConexao(&conn_);
    fabrica_.LimparListaLctos();
    fabrica_.SetDeletarAnteriores(config_.GetDeletarAnteriores());

    arquivo_ = std::make_unique<ks::TImporterFile>();
    arquivo_->SetCaminho(config_.CaminhoArquivo);
    arquivo_->SetProgresso(config_.Progresso);
    arquivo_->SetTipoLayout(ks::TTipoLayout::tpVariable);
    arquivo_->SetCaracterDelimitator('|');
    arquivo_->SetLeituraEstrita(true);
    arquivo_->SetOnErro([this](ks::TImporterFile&, const std::exception& e) { ErroLinha(e); });
    arquivo_->SetCancelar(cancelar_);

    conn_.StartTransaction(1);
    // Until the try below owns the transaction, a failure building the importers must not leave it open.
    bool transacaoAberta = true;
    ks::TAoSair desfazer([&] {
        if (transacaoAberta)
            try {
                conn_.RollBack(1);
            } catch (...) {
            }
    });
    // The importers read the database as they are built, inside the file's transaction.
    auto imp0000 = TImpSpedFisFactory::CriarImpSpedFis0000(*arquivo_, config_);
    auto imp0150 = TImpSpedFisFactory::CriarImpSpedFis0150(*arquivo_, config_);
    auto imp0200 = TImpSpedFisFactory::CriarImpSpedFis0200(*arquivo_, config_);
    auto imp0450 = TImpSpedFisFactory::CriarImpSpedFis0450(*arquivo_, config_);
    auto imp0460 = TImpSpedFisFactory::CriarImpSpedFis0460(*arquivo_, config_);
    auto impC100 = TImpSpedFisFactory::CriarImpSpedFisC100(*arquivo_, config_);
    auto impC300 = TImpSpedFisFactory::CriarImpSpedFisC300(*arquivo_, config_);
    auto impC350 = TImpSpedFisFactory::CriarImpSpedFisC350(*arquivo_, config_);
    auto impC400 = TImpSpedFisFactory::CriarImpSpedFisC400(*arquivo_, config_);
    auto impC500 = TImpSpedFisFactory::CriarImpSpedFisC500(*arquivo_, config_);
    auto impC600 = TImpSpedFisFactory::CriarImpSpedFisC600(*arquivo_, config_);
    auto impC800 = TImpSpedFisFactory::CriarImpSpedFisC800(*arquivo_, config_);
    auto impD100 = TImpSpedFisFactory::CriarImpSpedFisD100(*arquivo_, config_);
    auto impD300 = TImpSpedFisFactory::CriarImpSpedFisD300(*arquivo_, config_);
    auto impD350 = TImpSpedFisFactory::CriarImpSpedFisD350(*arquivo_, config_);
    auto impD400 = TImpSpedFisFactory::CriarImpSpedFisD400(*arquivo_, config_);
    auto impD500 = TImpSpedFisFactory::CriarImpSpedFisD500(*arquivo_, config_);
    auto impD700 = TImpSpedFisFactory::CriarImpSpedFisD700(*arquivo_, config_);
    auto impE111 = TImpSpedFisFactory::CriarImpSpedFisE111(*arquivo_, config_, 2);
    auto imp1921 = TImpSpedFisFactory::CriarImpSpedFisE111(*arquivo_, config_, 15);
    auto impE220 = TImpSpedFisFactory::CriarImpSpedFisE220(*arquivo_, config_, impE111.get());
    auto impH005 = TImpSpedFisFactory::CriarImpSpedFisH005(*arquivo_, config_);
    auto impK100 = TImpSpedFisFactory::CriarImpSpedFisK100(*arquivo_, config_);
    auto imp1300 = TImpSpedFisFactory::CriarImpSpedFis1300(*arquivo_, config_);
    auto imp1100 = TImpSpedFisFactory::CriarImpSpedFis1100(*arquivo_, config_);
    auto imp1200 = TImpSpedFisFactory::CriarImpSpedFis1200(*arquivo_, config_);
    auto imp1600 = TImpSpedFisFactory::CriarImpSpedFis1600(*arquivo_, config_);
    auto imp1990 = TImpSpedFisFactory::CriarImpSpedFis1990(*arquivo_, config_);

    TImpSpedFIS0150* p0150 = imp0150.get();
    TImpSpedFis0200* p0200 = imp0200.get();
    config_.Processar0150 = [p0150](const std::string& c) { return p0150->Processar0150(c); };
    config_.GetCodigoPessoa = [p0150](const std::string& c) { return p0150->GetCodigoPessoa(c); };
    config_.Processar0200 = [p0200](const std::string& c) { return p0200->ProcessarRegistro0200(c); };
    config_.Procurar0200PeloCod = [p0200](int64_t c) { return p0200->Procurar0200PeloCod(c); };
    config_.AlterarCamposProduto0200 = [p0200](const std::string& r, const std::vector<std::string>& c,
                                               const std::vector<std::string>& v) {
        p0200->AlterarCamposProduto0200(r, c, v);
    };
    config_.ValidarProdutoInsumo0210 = [p0200](int64_t p, int64_t i) { return p0200->ValidarProdutoInsumo0210(p, i); };
    config_.Processar0450 = [p = imp0450.get()](const std::string& c) { return p->Processar0450(c); };
    config_.Processar0460 = [p = imp0460.get()](const std::string& c) { p->Processar0460(c); };
    config_.Gravar = [this](ks::TListaImport& l) { GravarLista(l); };
    config_.GravarManter = [this](ks::TListaImport& l) { return GravarLista(l); };
    TImpSpedFisProcReferenc referencias(conn_, &msg_, config_.CaminhoArquivo);
    config_.ImpSpedFisProcessoRefer = &referencias;
    TEquipamentosImportados equipamentos(conn_, config_.GetCodigoEmpresa(), config_.GetCodigoEstab());
    config_.Equipamentos = &equipamentos;
    // The hooks point into this run's importers only while it lasts.
    struct TDesligar {
        TConfigImpSpedFis& c;
        ~TDesligar() {
            c.Processar0150 = {};
            c.GetCodigoPessoa = {};
            c.Processar0200 = {};
            c.Procurar0200PeloCod = {};
            c.AlterarCamposProduto0200 = {};
            c.ValidarProdutoInsumo0210 = {};
            c.Processar0450 = {};
            c.Processar0460 = {};
            c.Gravar = {};
            c.GravarManter = {};
            c.ImpSpedFisProcessoRefer = nullptr;
            c.Equipamentos = nullptr;
        }
    } desligar{config_};

    transacaoAberta = false;
    try {
        arquivo_->Execute();
        if (arquivo_->GetCancelar())
            throw ks::ECancelado("Cancelado pelo usuário!");
        if (config_.Progresso)
            config_.Progresso->IncProgressoParcial("Finalizando gravação, aguarde...", 0);
        GravarLista(fabrica_.LstLctosCriados());
        // The registers that point at other documents, once every entry of the file has its key.
        ks::TListaImport ligacoes = referencias.ProcessarRegistros();
        GravarLista(ligacoes);
        // The exports attach to the exit notes just written, so they come after them.
        if (imp1100) {
            if (config_.Progresso)
                config_.Progresso->IncProgressoParcial("Processando informações exportação, aguarde...", 0);
            imp1100->ProcessarRegistros();
        }
        // Success is said only of what the database kept.
        conn_.Commit(1);
        gravador_.DisplayMovimento(config_.CaminhoArquivo, true);
        msg_.AddConfirmacao("Arquivo processado com sucesso!", config_.CaminhoArquivo);
        return TResultadoImportacao::Importado;
    } catch (const ks::EAbort&) {
        conn_.RollBack(1);
        fabrica_.LimparListaLctos();
        return TResultadoImportacao::Recusado;
    } catch (const ks::ECancelado&) {
        conn_.RollBack(1);
        fabrica_.LimparListaLctos();
        msg_.AddAviso("Cancelado pelo usuário!");
        return TResultadoImportacao::Cancelado;
    } catch (...) {
        conn_.RollBack(1);
        fabrica_.LimparListaLctos();
        throw;
    }
}

} // namespace kdox
