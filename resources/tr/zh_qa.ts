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
<context>
    <name>QAEditorBox</name>
    <message>
        <source>Message history</source>
        <translation>消息记录</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Font Selection Toolbar</source>
        <translation>字体选择工具栏</translation>
    </message>
    <message>
        <source>Select emoticon</source>
        <translation>选择表情</translation>
    </message>
    <message>
        <source>Send to a friend jitter window</source>
        <translation>向好友发送窗口抖动</translation>
    </message>
    <message>
        <source>Voice messages</source>
        <translation>语音消息</translation>
    </message>
    <message>
        <source>Send Picture</source>
        <translation>发送图片</translation>
    </message>
    <message>
        <source>Send File</source>
        <translation>发送文件</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Select picture</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.bmp)</source>
        <translation>图片文件 (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>选择文件</translation>
    </message>
    <message>
        <source>This file cannot be sent.</source>
        <translation>这个文件不能发送。</translation>
    </message>
    <message>
        <source>The file is larger than %1 MB and cannot be sent.</source>
        <translation>文件超过 %1 MB，不能发送。</translation>
    </message>
    <message>
        <source>Is recording</source>
        <translation>正在录音</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The microphone could not be opened.</source>
        <translation>无法打开麦克风。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Screenshot completed</source>
        <translation>完成截图</translation>
    </message>
    <message>
        <source>Exit Screenshot</source>
        <translation>退出截图</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>保存截图</translation>
    </message>
    <message>
        <source>Share Screenshot</source>
        <translation>分享截图</translation>
    </message>
</context>
<context>
    <name>ScreenshotWid</name>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
</context>
</TS>
