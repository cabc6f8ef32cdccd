<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
    <name>ContViewParent</name>
    <message>
        <source>The contents have been copied to the clipboard</source>
        <translation>内容已复制到剪贴板</translation>
    </message>
</context>
<context>
    <name>ContView_hor</name>
    <message>
        <source>Page %1</source>
        <translation>第 %1 页</translation>
    </message>
</context>
<context>
    <name>CourseComment</name>
    <message>
        <source>No comments yet</source>
        <translation>还没有评论</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>发表评论</translation>
    </message>
</context>
<context>
    <name>CourseDataMagager</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>CourseDetailAbs</name>
    <message>
        <source>Warm tips</source>
        <translation>温馨提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Subscription failed, please try again later</source>
        <translation>订阅失败，请稍后再试</translation>
    </message>
    <message>
        <source>Would you like to subscribe to this course?</source>
        <translation>要订阅这门课程吗？</translation>
    </message>
</context>
<context>
    <name>CourseDetailWid</name>
    <message>
        <source>Teacher</source>
        <translation>老师</translation>
    </message>
    <message>
        <source>Begin</source>
        <translation>开课</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结课</translation>
    </message>
    <message>
        <source>Subscribed</source>
        <translation>订阅人数</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>评分</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
    <message>
        <source>month</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>订阅</translation>
    </message>
    <message>
        <source>Download all</source>
        <translation>全部下载</translation>
    </message>
    <message>
        <source>Course</source>
        <translation>课程</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>Related course</source>
        <translation>相关课程</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>报告</translation>
    </message>
    <message>
        <source>Mis Errores</source>
        <translation>错题本</translation>
    </message>
    <message>
        <source>Introduction</source>
        <translation>简介</translation>
    </message>
    <message>
        <source>Work</source>
        <translation>作业</translation>
    </message>
    <message>
        <source>Questions and answers</source>
        <translation>问答</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>笔记</translation>
    </message>
    <message>
        <source>Forum</source>
        <translation>讨论</translation>
    </message>
    <message>
        <source>Questions and answers with the teachers will be here soon.</source>
        <translation>和老师的问答很快就会在这里开放。</translation>
    </message>
    <message>
        <source>No discussion yet</source>
        <translation>还没有讨论</translation>
    </message>
    <message>
        <source>Discuss now</source>
        <translation>马上讨论</translation>
    </message>
    <message>
        <source>New Text Notes</source>
        <translation>新建文字笔记</translation>
    </message>
</context>
<context>
    <name>CourseListWid</name>
    <message>
        <source>Try</source>
        <translation>试听</translation>
    </message>
</context>
<context>
    <name>CursorManager</name>
    <message>
        <source>Copy@Search@Translation@Wikipedia@Forwarding</source>
        <translation>复制@搜索@翻译@百科@转发</translation>
    </message>
</context>
<context>
    <name>ExamHistoryWid</name>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>试题</translation>
    </message>
    <message>
        <source>DateTime</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>得分</translation>
    </message>
</context>
<context>
    <name>ExamQuestionWindow</name>
    <message numerus="yes">
        <source>%n answer(s) could not be sent yet. They are kept and will be sent when the exam service can be reached.</source>
        <translation>
            <numerusform>有 %n 道题的答案暂时未能提交，已保存在本机，连上练习服务后会自动补交。</numerusform>
        </translation>
    </message>
    <message>
        <source>Warm tips</source>
        <translation>温馨提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>LanguagePicture</name>
    <message>
        <source>uk</source>
        <comment>code of the pictures with words: zh in the Chinese translation</comment>
        <translation>zh</translation>
    </message>
</context>
<context>
    <name>MApkManager</name>
    <message>
        <source>Save success</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Some changes could not be saved.</source>
        <translation>部分更改未能保存。</translation>
    </message>
</context>
<context>
    <name>MAppsComment</name>
    <message>
        <source>No comments yet</source>
        <translation>还没有评论</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>发表评论</translation>
    </message>
    <message>
        <source>Your comment could not be sent, please try again later</source>
        <translation>评论发送失败，请稍后再试</translation>
    </message>
</context>
<context>
    <name>MChooseSchoolWidget</name>
    <message>
        <source>Please choose your school and class</source>
        <translation>请选择你的学校和班级</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>grade</source>
        <translation>年级</translation>
    </message>
    <message>
        <source>courses</source>
        <translation>课程</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>See Details</source>
        <translation>查看详情</translation>
    </message>
    <message>
        <source>Input student number and class password:</source>
        <translation>请输入学号和班级密码：</translation>
    </message>
    <message>
        <source>Student number:</source>
        <translation>学号：</translation>
    </message>
    <message>
        <source>Class password:</source>
        <translation>班级密码：</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Subscribe Courses</source>
        <translation>订阅课程</translation>
    </message>
    <message>
        <source>Congratunations! Regist class successfully</source>
        <translation>恭喜你！成功加入班级</translation>
    </message>
    <message>
        <source>Oh, It&apos;s failed</source>
        <translation>哎呀，没有成功</translation>
    </message>
</context>
<context>
    <name>MCloudReader</name>
    <message>
        <source>Press and hold a channel to remove channels from the shelf</source>
        <translation>按住一个频道，就可以把频道从书架上移除</translation>
    </message>
    <message>
        <source>Your shelf is empty. Tap + to add reading channels.</source>
        <translation>书架还是空的。点 + 添加阅读频道吧。</translation>
    </message>
    <message>
        <source>My reading shelf</source>
        <translation>我的书架</translation>
    </message>
</context>
<context>
    <name>MCommentEditWid</name>
    <message>
        <source>Click to score</source>
        <translation>点击评分</translation>
    </message>
    <message>
        <source>Edit comment</source>
        <translation>写评论</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Write what you think of it here</source>
        <translation>在这里写下你的想法吧</translation>
    </message>
    <message>
        <source>Please enter comments</source>
        <translation>请输入评论内容</translation>
    </message>
    <message>
        <source>Please score</source>
        <translation>请评分</translation>
    </message>
</context>
<context>
    <name>MDialogWidget</name>
    <message>
        <source>Oops...</source>
        <translation>哎呀……</translation>
    </message>
</context>
<context>
    <name>MDistrictSelecter</name>
    <message>
        <source>Please select your city</source>
        <translation>请选择你所在的城市</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Congratunations! Submit success</source>
        <translation>恭喜你！提交成功</translation>
    </message>
    <message>
        <source>Oh, It&apos;s failed</source>
        <translation>哎呀，没有成功</translation>
    </message>
</context>
<context>
    <name>MDownloadItemDelegate</name>
    <message>
        <source>Unknow</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Installing</source>
        <translation>正在安装</translation>
    </message>
    <message>
        <source>Installed</source>
        <translation>已安装</translation>
    </message>
    <message>
        <source>Uninstalling</source>
        <translation>正在卸载</translation>
    </message>
</context>
<context>
    <name>MExamClew</name>
    <message>
        <source>Warm tips</source>
        <translation>温馨提示</translation>
    </message>
</context>
<context>
    <name>MGerneralizeWidget</name>
    <message>
        <source>Prize Promotion</source>
        <translation>有奖推广</translation>
    </message>
    <message>
        <source>Invite friends</source>
        <translation>邀请好友</translation>
    </message>
    <message>
        <source>Point Reward</source>
        <translation>积分奖励</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>这里空空的，什么也没有</translation>
    </message>
</context>
<context>
    <name>MGiftWidget</name>
    <message>
        <source>Start Install</source>
        <translation>开始安装</translation>
    </message>
    <message>
        <source>Installing...</source>
        <translation>正在安装...</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source>Install failed</source>
        <translation>安装失败</translation>
    </message>
    <message>
        <source>No gifts here yet</source>
        <translation>这里空空的，还没有礼物哦</translation>
    </message>
    <message>
        <source>From: %1</source>
        <translation>来自:%1</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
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
    <name>MImageView</name>
    <message>
        <source>load faild</source>
        <translation>加载失败</translation>
    </message>
</context>
<context>
    <name>MImageWid</name>
    <message>
        <source>Click to view</source>
        <translation>点击查看</translation>
    </message>
    <message>
        <source>load faild</source>
        <translation>加载失败</translation>
    </message>
</context>
<context>
    <name>MJsonDownAndAnalysis</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>MLoginWidget</name>
    <message>
        <source>Login</source>
        <translation>家长验证</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MLoginWindow</name>
    <message>
        <source>Welcome to Tarvel</source>
        <translation>欢迎来到 Tarvel</translation>
    </message>
    <message>
        <source>Account Id or Email</source>
        <translation>账号或邮箱</translation>
    </message>
    <message>
        <source>Input your Tarvel Id or Email</source>
        <translation>请输入您的 Tarvel 账号或邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Forget your password?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>No Tarvel account yet,</source>
        <translation>还没有 Tarvel 账号，</translation>
    </message>
    <message>
        <source>Free Signup</source>
        <translation>免费注册</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Are you wanting to bound this device with your account?</source>
        <translation>是否将本设备与您的账号绑定？</translation>
    </message>
    <message>
        <source>The account or the password is wrong.</source>
        <translation>账号或密码错误。</translation>
    </message>
</context>
<context>
    <name>MMarketWebWidget</name>
    <message>
        <source>Go Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Go Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Load failed, please refresh or check your network</source>
        <translation>加载失败，请刷新或检查网络</translation>
    </message>
</context>
<context>
    <name>MMessageDialog</name>
    <message>
        <source>Oops...</source>
        <translation>哎呀……</translation>
    </message>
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
    <name>MModuleBrowser</name>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Junior middle school</source>
        <translation>初中</translation>
    </message>
    <message>
        <source>Senior middle school</source>
        <translation>高中</translation>
    </message>
    <message>
        <source>Please select your city</source>
        <translation>请选择您所在的城市</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Please choose your school and class</source>
        <translation>请选择你的学校和班级</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载……</translation>
    </message>
    <message>
        <source>Subscribe Courses</source>
        <translation>订阅课程</translation>
    </message>
    <message>
        <source>Subscriptions</source>
        <translation>订阅</translation>
    </message>
    <message>
        <source>%1 cannot be opened in this version yet.</source>
        <translation>此版本暂时还不能打开%1。</translation>
    </message>
    <message>
        <source>Courses</source>
        <translation>课程</translation>
    </message>
    <message>
        <source>Practice</source>
        <translation>练习</translation>
    </message>
    <message>
        <source>Type a word to search</source>
        <translation>输入要找的词</translation>
    </message>
    <message>
        <source>This could not be removed. Please try again later.</source>
        <translation>没有删除成功，请稍后再试。</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>这里空空的，什么也没有</translation>
    </message>
</context>
<context>
    <name>MNoteItem</name>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>MNotesListWid</name>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>昨天</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>New Voice Notes</source>
        <translation>新语音笔记</translation>
    </message>
    <message>
        <source>Please enter a new voice title</source>
        <translation>请输入语音笔记的标题</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>The microphone could not be opened.</source>
        <translation>无法打开麦克风。</translation>
    </message>
    <message>
        <source>The recording could not be saved.</source>
        <translation>录音没能保存。</translation>
    </message>
    <message>
        <source>Not saved. Please try again.</source>
        <translation>没有保存，请再试一次。</translation>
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
        <source>%1 min %2 s</source>
        <translation>%1分%2秒</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1分钟</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1秒</translation>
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
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Dear pupil,</source>
        <translation>亲爱的同学:</translation>
    </message>
    <message>
        <source>You have not finished the exercise. Do you want to quit?</source>
        <translation>练习还没有完成，确定要退出吗?</translation>
    </message>
</context>
<context>
    <name>MQuestionDialogListWidget</name>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Download failed,please try again later</source>
        <translation>下载失败，请稍后再试</translation>
    </message>
    <message>
        <source>This file cannot be opened</source>
        <translation>无法打开这个文件</translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation>发送中…</translation>
    </message>
</context>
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
    <name>MQuestionWidget</name>
    <message>
        <source>My Questions</source>
        <translation>我的问答</translation>
    </message>
</context>
<context>
    <name>MRaruduZudoziHomewidget</name>
    <message>
        <source>Your time is out!</source>
        <translation>你的时间到了！</translation>
    </message>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Your pass word is wrong!</source>
        <translation>密码错误！</translation>
    </message>
</context>
<context>
    <name>MRechargeTipsBox</name>
    <message>
        <source>Coin balance</source>
        <translation>金币余额</translation>
    </message>
    <message>
        <source>I know</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>Dear user %1,</source>
        <translation>尊敬的: %1用户</translation>
    </message>
    <message>
        <source>Your account does not have enough coins. Get coins at %1.</source>
        <translation>您的账户余额不足，请到 %1 获取金币</translation>
    </message>
</context>
<context>
    <name>MRegionPage</name>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Invite teacher</source>
        <translation>邀请老师</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>这里空空的，什么也没有</translation>
    </message>
</context>
<context>
    <name>MRelatedCourseWid</name>
    <message>
        <source>No related courses recommended</source>
        <translation>暂无相关课程推荐</translation>
    </message>
</context>
<context>
    <name>MReportComplexWid</name>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Summary of various disciplines to grasp the situation</source>
        <translation>各学科掌握情况汇总</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>分享</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>学科</translation>
    </message>
    <message>
        <source>Teaching material</source>
        <translation>教材</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>年级</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>掌握程度</translation>
    </message>
</context>
<context>
    <name>MReportInfoWid</name>
    <message>
        <source>Report</source>
        <translation>报告</translation>
    </message>
    <message>
        <source>Knowledge</source>
        <translation>知识点</translation>
    </message>
    <message>
        <source>Progress rate</source>
        <translation>掌握率</translation>
    </message>
    <message>
        <source>Choose a subject, a teaching material and a grade on the left, then tap &quot;Start Query&quot; to see the report.</source>
        <translation>请在左边选择学科、教材和年级，再点击“开始查询”查看学习报告。</translation>
    </message>
</context>
<context>
    <name>MReportPopBox</name>
    <message>
        <source>The learning report will be here soon.</source>
        <translation>学习报告即将上线，敬请期待。</translation>
    </message>
</context>
<context>
    <name>MReportWid</name>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Learning situation</source>
        <translation>学习情况</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>学段</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>学科</translation>
    </message>
    <message>
        <source>Teaching material</source>
        <translation>教材</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>年级</translation>
    </message>
    <message>
        <source>Start Query</source>
        <translation>开始查询</translation>
    </message>
    <message>
        <source>Primary School</source>
        <translation>小学</translation>
    </message>
    <message>
        <source>Middle School</source>
        <translation>初中</translation>
    </message>
    <message>
        <source>High School</source>
        <translation>高中</translation>
    </message>
</context>
<context>
    <name>MSettingsWidget</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Password control</source>
        <translation>密码保护</translation>
    </message>
    <message>
        <source>STATISTICS</source>
        <translation>使用统计</translation>
    </message>
    <message>
        <source>TIME MANAGEMENT</source>
        <translation>时间管理</translation>
    </message>
    <message>
        <source>APP MANAGER</source>
        <translation>应用管理</translation>
    </message>
    <message>
        <source>Online Content</source>
        <translation>网站管理</translation>
    </message>
    <message>
        <source>Online Wallpaper</source>
        <translation>在线壁纸</translation>
    </message>
    <message>
        <source>Wallpapers are not available in this version.</source>
        <translation>此版本暂不提供壁纸。</translation>
    </message>
    <message>
        <source>Old Password</source>
        <translation>旧密码</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Tarvel timer allows you to set limits on the time and duration of the use of a PC.</source>
        <translation>Tarvel 定时器可以限制孩子使用电脑的时段和时长。</translation>
    </message>
    <message>
        <source>Time Management</source>
        <translation>每日时长</translation>
    </message>
    <message>
        <source>Turn off from</source>
        <translation>休息时段</translation>
    </message>
    <message>
        <source>to</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Turn off At</source>
        <translation>每日关机时间</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>Last week</source>
        <translation>本周</translation>
    </message>
    <message>
        <source>All time</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Online Education</source>
        <translation>在线教育</translation>
    </message>
    <message>
        <source>Online Course</source>
        <translation>在线课程</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>导航</translation>
    </message>
    <message>
        <source>Online Test</source>
        <translation>在线测试</translation>
    </message>
    <message>
        <source>off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>%1 hour/day</source>
        <translation>每天 %1 小时</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Websites</source>
        <translation>网站</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Nothing was used in this period yet.</source>
        <translation>这段时间还没有使用记录。</translation>
    </message>
</context>
<context>
    <name>MSubscriptionRead</name>
    <message>
        <source>The article could not be downloaded</source>
        <translation>这篇文章没能下载下来</translation>
    </message>
</context>
<context>
    <name>MTipsBox</name>
    <message>
        <source>Coin balance</source>
        <translation>金币余额</translation>
    </message>
    <message>
        <source>I know</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>The balance in your account is not enough for this package. Ask your parents to top up your coins at %1.</source>
        <translation>你账户里的金币不够购买这个应用啦。请让爸爸妈妈到 %1 为你充值金币。</translation>
    </message>
    <message>
        <source>Dear user %1,</source>
        <translation>尊敬的: %1用户</translation>
    </message>
</context>
<context>
    <name>MUserInfoWidgetWin</name>
    <message>
        <source>The learning report comes later.</source>
        <translation>学习报告即将推出，敬请期待。</translation>
    </message>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
    <message>
        <source>Nickname:</source>
        <translation>昵称：</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <source>Register Date:</source>
        <translation>注册日期：</translation>
    </message>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>确定要退出登录吗？</translation>
    </message>
    <message>
        <source>My coins:</source>
        <translation>我的金币：</translation>
    </message>
</context>
<context>
    <name>MWebPageOpener</name>
    <message>
        <source>The web page could not be opened.</source>
        <translation>无法打开这个网页。</translation>
    </message>
</context>
<context>
    <name>MWebSiteManager</name>
    <message>
        <source>Website (URL)</source>
        <translation>网址 (URL)</translation>
    </message>
    <message>
        <source>Website Name</source>
        <translation>网站名称</translation>
    </message>
    <message>
        <source>URL Error!</source>
        <translation>网址有误！</translation>
    </message>
    <message>
        <source>The website could not be saved.</source>
        <translation>网站未能保存。</translation>
    </message>
    <message>
        <source>Add success!</source>
        <translation>添加成功！</translation>
    </message>
    <message>
        <source>Only web pages (http or https) can be added.</source>
        <translation>只能添加网页地址（http 或 https）。</translation>
    </message>
</context>
<context>
    <name>MWorkListWid</name>
    <message>
        <source>No homework at this time</source>
        <translation>暂时没有作业</translation>
    </message>
</context>
<context>
    <name>MediaOutput</name>
    <message>
        <source>No sound device was found: sounds and films play without sound</source>
        <translation>没有找到声音设备：声音和影片播放时将没有声音</translation>
    </message>
</context>
<context>
    <name>MyLoadgButtom</name>
    <message>
        <source>Pull-up or Click see more</source>
        <translation>上拉或点击查看更多</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载……</translation>
    </message>
    <message>
        <source>There is no more data</source>
        <translation>没有更多内容了</translation>
    </message>
    <message>
        <source>Loading failed,please click reset loading...</source>
        <translation>加载失败，请点击重新加载……</translation>
    </message>
</context>
<context>
    <name>MyLoadgTop</name>
    <message>
        <source>Last updated:</source>
        <translation>最后更新：</translation>
    </message>
    <message>
        <source>Drop-down can refresh</source>
        <translation>下拉可以刷新</translation>
    </message>
    <message>
        <source>Loose to refresh</source>
        <translation>松开即可刷新</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>正在加载</translation>
    </message>
</context>
<context>
    <name>MyNotesWidget</name>
    <message>
        <source>My Notes</source>
        <translation>我的笔记</translation>
    </message>
    <message>
        <source>You do not have notes</source>
        <translation>你还没有笔记</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>No search results</source>
        <translation>没有找到相关笔记</translation>
    </message>
</context>
<context>
    <name>MyPictureView</name>
    <message>
        <source>The picture has been saved to</source>
        <translation>图片已保存到</translation>
    </message>
    <message>
        <source>The picture could not be saved.</source>
        <translation>图片保存失败。</translation>
    </message>
</context>
<context>
    <name>NewNoteEdit</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please enter your notes</source>
        <translation>请输入笔记内容</translation>
    </message>
    <message>
        <source>New Text Notes</source>
        <translation>新建文字笔记</translation>
    </message>
    <message>
        <source>Modify Text Notes</source>
        <translation>修改文字笔记</translation>
    </message>
    <message>
        <source>Your note could not be saved, please try again later</source>
        <translation>笔记未能保存，请稍后再试</translation>
    </message>
</context>
<context>
    <name>PackageNotice</name>
    <message>
        <source>No program on this computer opens this package.</source>
        <translation>这台电脑上没有能打开这个内容包的程序。</translation>
    </message>
</context>
<context>
    <name>PcVideoPlayer</name>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Now playing</source>
        <translation>正在播放</translation>
    </message>
</context>
<context>
    <name>PracticeListAbs</name>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>分数</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>题数</translation>
    </message>
    <message>
        <source>BUY NOW</source>
        <translation>立即购买</translation>
    </message>
    <message>
        <source>GO</source>
        <translation>开始练习</translation>
    </message>
    <message>
        <source>Warm tips</source>
        <translation>温馨提示</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Subscribe succeeded</source>
        <translation>订阅成功</translation>
    </message>
    <message>
        <source>Subscribe failed, please try again</source>
        <translation>订阅失败，请重试</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>This practice is not free. Would you like to buy it?</source>
        <translation>这是收费练习，是否购买?</translation>
    </message>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
</context>
<context>
    <name>PracticeListCommon</name>
    <message>
        <source>List</source>
        <translation>练习列表</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>练习说明</translation>
    </message>
    <message>
        <source>Have purchased</source>
        <translation>已购买</translation>
    </message>
    <message>
        <source>No comments yet</source>
        <translation>还没有评论</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>发表评论</translation>
    </message>
    <message>
        <source>Your comment could not be sent, please try again later</source>
        <translation>评论发送失败，请稍后再试</translation>
    </message>
    <message>
        <source>Package price: %1</source>
        <translation>套餐价格:%1</translation>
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
        <source>province/city</source>
        <translation>省/直辖市</translation>
    </message>
    <message>
        <source>city/district</source>
        <translation>市/区</translation>
    </message>
    <message>
        <source>county/district</source>
        <translation>县/区</translation>
    </message>
    <message>
        <source>school</source>
        <translation>学校</translation>
    </message>
    <message>
        <source>grade</source>
        <translation>年级</translation>
    </message>
    <message>
        <source>class</source>
        <translation>班级</translation>
    </message>
    <message>
        <source>courses</source>
        <translation>课程</translation>
    </message>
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
    <message>
        <source>Courses</source>
        <translation>课程</translation>
    </message>
    <message>
        <source>3 months</source>
        <translation>三个月</translation>
    </message>
    <message>
        <source>1 year + FULL ACCESS</source>
        <translation>一年 + 全部内容</translation>
    </message>
    <message>
        <source>only</source>
        <translation>仅需</translation>
    </message>
    <message>
        <source>Go to Pay</source>
        <translation>去支付</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>包月</translation>
    </message>
</context>
<context>
    <name>QuestionView</name>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>The answer is correct, add </source>
        <translation>回答正确，加 </translation>
    </message>
    <message>
        <source>score</source>
        <translation>分</translation>
    </message>
    <message>
        <source>The answer is incorrect, please make persistent efforts.</source>
        <translation>回答错误，请继续努力。</translation>
    </message>
    <message>
        <source>your answer</source>
        <translation>你的答案</translation>
    </message>
    <message>
        <source>correct answer</source>
        <translation>正确答案</translation>
    </message>
</context>
<context>
    <name>QuestionViewMge</name>
    <message>
        <source>Load question data</source>
        <translation>正在加载题目</translation>
    </message>
    <message>
        <source>Submit answer</source>
        <translation>正在提交答案</translation>
    </message>
    <message>
        <source>Data download failed, please try again</source>
        <translation>数据下载失败，请重试</translation>
    </message>
</context>
<context>
    <name>RankingWidget</name>
    <message>
        <source>This month ranking</source>
        <translation>本月排行榜</translation>
    </message>
    <message>
        <source>My score</source>
        <translation>我的成绩</translation>
    </message>
    <message>
        <source>All subject</source>
        <translation>全部科目</translation>
    </message>
    <message>
        <source>Click to view my history</source>
        <translation>点击查看我的历史成绩</translation>
    </message>
</context>
<context>
    <name>ReadingNetworkDialog</name>
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
</context>
<context>
    <name>ScreenshotWid</name>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
</context>
<context>
    <name>TPADownloadManager</name>
    <message>
        <source>Score:</source>
        <translation>评分：</translation>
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
    <message>
        <source>Please check your network!</source>
        <translation>请检查您的网络！</translation>
    </message>
</context>
<context>
    <name>WrongQuestion</name>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>试题</translation>
    </message>
    <message>
        <source>WrongCount</source>
        <translation>错误次数</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>ReExam</source>
        <translation>重新测试</translation>
    </message>
    <message>
        <source>All subject</source>
        <translation>全部科目</translation>
    </message>
</context>
</TS>
