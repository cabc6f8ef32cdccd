<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>ContArticleData</name>
    <message>
        <source>Minutes ago</source>
        <translation>分钟前</translation>
    </message>
    <message>
        <source>Hours ago</source>
        <translation>小时前</translation>
    </message>
    <message>
        <source>Days ago</source>
        <translation>天前</translation>
    </message>
</context>
<context>
    <name>ContView</name>
    <message>
        <source>Copy@Search@Translation@Wikipedia@Forwarding</source>
        <translation>复制@搜索@翻译@百科@转发</translation>
    </message>
    <message>
        <source>Content is empty</source>
        <translation>内容为空</translation>
    </message>
</context>
<context>
    <name>ContViewMag</name>
    <message>
        <source>The contents have been copied to the clipboard</source>
        <translation>内容已复制到剪贴板</translation>
    </message>
</context>
<context>
    <name>MyPictureView</name>
    <message>
        <source>The picture has been saved to</source>
        <translation>图片已保存到</translation>
    </message>
</context>
<context>
    <name>TranslateWid</name>
    <message>
        <source>Translation results</source>
        <translation>翻译结果</translation>
    </message>
    <message>
        <source>Translating</source>
        <translation>正在翻译</translation>
    </message>
</context>
</TS>
