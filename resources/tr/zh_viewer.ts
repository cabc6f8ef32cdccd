<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CursorManager</name>
    <message>
        <source>Copy@Search@Translation@Wikipedia@Forwarding</source>
        <translation>复制@搜索@翻译@百科@转发</translation>
    </message>
</context>
</TS>
