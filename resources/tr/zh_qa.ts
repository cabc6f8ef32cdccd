<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MQuestionManager</name>
    <message>
        <source>Sending failed, please try again</source>
        <translation>发送失败，请再试一次</translation>
    </message>
    <message>
        <source>Post the successful</source>
        <translation>发送成功</translation>
    </message>
    <message>
        <source>The file cannot be read</source>
        <translation>无法读取这个文件</translation>
    </message>
</context>
</TS>
