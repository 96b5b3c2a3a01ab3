-- The EFD file looks its products up by a list of references, wanting them by reference, then by code. Equal texts
-- are byte-equal under the database's collation, so the lookup may compare the reference without it: on SQLite
-- REFERENPRODUTO || '' carries no collation, and its seeks and its order through this index cost no collation call,
-- with the rows of one reference coming out by code, unsorted.
CREATE INDEX PRODUTO_REFERENCIA_BYTES ON PRODUTO (CODIGOEMPRESA, (REFERENPRODUTO || ''), CODIGOPRODUTO);
