-- The product lookup of the EFD file reads the products of a list of references in reference then code order: with
-- the code in the index after the reference, the rows of one reference come out already in that order and the
-- lookup needs no sort. It serves every lookup the reference-only index served, which it replaces.
DROP INDEX PRODUTO_REFERENPRODUTO;
CREATE INDEX PRODUTO_REFERENCIA_CODIGO ON PRODUTO (CODIGOEMPRESA, REFERENPRODUTO, CODIGOPRODUTO);
