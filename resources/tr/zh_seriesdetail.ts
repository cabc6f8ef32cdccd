<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AppsDesWid</name>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Download failed,please try again later</source>
        <translation>下载失败，请稍后再试</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>AppsDetailWid</name>
    <message>
        <source>Click</source>
        <translation>点击</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>评分</translation>
    </message>
    <message>
        <source>Warm tips</source>
        <translation>温馨提示</translation>
    </message>
    <message>
        <source>This series will need to download the whole, whether to download</source>
        <translation>该系列需要整体下载，是否下载</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
</TS>
