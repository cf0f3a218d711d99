<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="eo" sourcelanguage="en">
<context>
    <name>StringTable</name>
    <message>
        <source>Orvane Photo Album</source>
        <translation>Orvane Fotoalbumo</translation>
    </message>
</context>
<context>
    <name>pictura::manager::TNewDirDlg</name>
    <message>
        <source>New folder</source>
        <translation>Nova dosierujo</translation>
    </message>
</context>
</TS>
