<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MExamClew</name>
    <message>
        <source>Warm tips</source>
        <translation>温馨提示</translation>
    </message>
</context>
<context>
    <name>MHandwritingBoard</name>
    <message>
        <source>Pencil tool</source>
        <translation>铅笔</translation>
    </message>
    <message>
        <source>Eraser tool</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>Hand tool</source>
        <translation>抓手（拖动画布）</translation>
    </message>
    <message>
        <source>Set the color</source>
        <translation>设置颜色</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大画布</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小画布</translation>
    </message>
    <message>
        <source>Cleanup Canvas</source>
        <translation>清空画布</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>MQsListWid</name>
    <message>
        <source>Score</source>
        <translation>总分</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>minute</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>second</source>
        <translation>秒</translation>
    </message>
</context>
<context>
    <name>MQsPauseClew</name>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重新开始</translation>
    </message>
</context>
<context>
    <name>MQsQuitClew</name>
    <message>
        <source>Dear</source>
        <translation>亲爱的同学</translation>
    </message>
    <message>
        <source>The exercise is not finished, do you want to quit</source>
        <translation>练习还没有完成，确定要退出吗</translation>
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
