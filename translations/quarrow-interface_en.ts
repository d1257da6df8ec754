<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutBox</name>
    <message>
        <source>关于 Quarrow Server</source>
        <translation>About Quarrow Server</translation>
    </message>
    <message>
        <source>许可证: GNU 通用公共许可证第 3 版或更新的版本 (%1)</source>
        <translation>Licence: GNU General Public License, version 3 or later (%1)</translation>
    </message>
    <message>
        <source>主页: &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;</source>
        <translation>Home page: &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CGenerateCertificateDlg</name>
    <message>
        <source>生成证书</source>
        <translation>Generate certificate</translation>
    </message>
    <message>
        <source>%1 位</source>
        <translation>%1 bits</translation>
    </message>
    <message>
        <source>(当前的客户端会拒绝该密钥)</source>
        <translation>(current clients refuse this key)</translation>
    </message>
    <message>
        <source>密钥大小(&amp;K):</source>
        <translation>&amp;Key size:</translation>
    </message>
    <message>
        <source>国家代码(&amp;D) (2 位数字):</source>
        <translation>Country co&amp;de (2 letters):</translation>
    </message>
    <message>
        <source>州/省(&amp;F):</source>
        <translation>State or province (&amp;F):</translation>
    </message>
    <message>
        <source>地区(&amp;L) (城市):</source>
        <translation>&amp;Locality (city):</translation>
    </message>
    <message>
        <source>组织(&amp;O):</source>
        <translation>&amp;Organisation:</translation>
    </message>
    <message>
        <source>组织单位(&amp;U):</source>
        <translation>Organisational &amp;unit:</translation>
    </message>
    <message>
        <source>联系 &amp;E-Mail:</source>
        <translation>Contact &amp;e-mail:</translation>
    </message>
    <message>
        <source>通用名称(&amp;C) (服务器地址):</source>
        <translation>&amp;Common name (server address):</translation>
    </message>
    <message>
        <source>将密钥与证书保存到该文件(&amp;S):</source>
        <translation>&amp;Save the key and certificate to this file:</translation>
    </message>
    <message>
        <source>浏览(&amp;B)</source>
        <translation>&amp;Browse</translation>
    </message>
    <message>
        <source>生成证书(&amp;G)</source>
        <translation>&amp;Generate certificate</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>该对话框将会帮你创建一个用于让 Quarrow Server 接受 SSl/TLS 连接的新私钥以及一个自签证书。</source>
        <translation>This dialog creates a new private key and a self-signed certificate with which Quarrow Server accepts SSL/TLS connections.</translation>
    </message>
    <message>
        <source>请填写下列必要的信息。错误的、不完整的信息将会影响客户端的正常识别。</source>
        <translation>Fill in the information below. Wrong or incomplete information keeps clients from identifying the server properly.</translation>
    </message>
    <message>
        <source>证书生成所耗费的时间将依赖于密钥的大小。</source>
        <translation>How long generating the certificate takes depends on the key size.</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>请输入一个 2 位数字的国家代码</source>
        <translation>Enter a two-letter country code</translation>
    </message>
    <message>
        <source>请输入一个文件名称</source>
        <translation>Enter a file name</translation>
    </message>
    <message>
        <source>证书已被成功生成。
文件: %1</source>
        <translation>The certificate has been generated.
File: %1</translation>
    </message>
    <message>
        <source>
该文件原来的权限允许他人访问，现已改为只有所有者可读写 (0600)。</source>
        <translation>
The file&apos;s permissions let others read it; they are now read and write for the owner only (0600).</translation>
    </message>
    <message>
        <source>无法生成证书。</source>
        <translation>The certificate could not be generated.</translation>
    </message>
    <message>
        <source>
原因: </source>
        <translation>
Reason: </translation>
    </message>
</context>
<context>
    <name>CLogToolsBar</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>在日志中查找</source>
        <translation>Find in the log</translation>
    </message>
    <message>
        <source>会话 ID、帐户或 IP</source>
        <translation>Session ID, account or IP</translation>
    </message>
    <message>
        <source>按会话 ID、帐户或 IP 筛选日志</source>
        <translation>Filter the log by session ID, account or IP</translation>
    </message>
    <message>
        <source>只显示包含此文本的行</source>
        <translation>Only lines containing this text</translation>
    </message>
    <message>
        <source>只显示包含此文本的日志行</source>
        <translation>Show only log lines that contain this text</translation>
    </message>
    <message>
        <source>暂停(&amp;P)</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>暂停显示新的日志行</source>
        <translation>Stop showing new log lines for now</translation>
    </message>
    <message>
        <source>上一个 (Shift+F3)</source>
        <translation>Previous (Shift+F3)</translation>
    </message>
    <message>
        <source>下一个 (F3)</source>
        <translation>Next (F3)</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Types</translation>
    </message>
    <message>
        <source>显示哪些类型的行</source>
        <translation>Which types of line to show</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>错误 (红色)</source>
        <translation>Errors (red)</translation>
    </message>
    <message>
        <source>深蓝</source>
        <translation>Dark blue</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>把显示的日志保存到文件</source>
        <translation>Save the log as shown to a file</translation>
    </message>
    <message>
        <source>纯文本(&amp;T)...</source>
        <translation>Plain &amp;text...</translation>
    </message>
    <message>
        <source>RTF 格式(&amp;R)...</source>
        <translation>&amp;RTF...</translation>
    </message>
    <message>
        <source>关闭 (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>%1 行等待</source>
        <translation>%1 lines waiting</translation>
    </message>
</context>
<context>
    <name>CServerStatePane</name>
    <message>
        <source>● 正在脱机 · 65535 个会话</source>
        <translation>● Going offline · 65535 sessions</translation>
    </message>
    <message>
        <source> · %1 个会话</source>
        <translation> · %1 sessions</translation>
    </message>
    <message>
        <source>服务器状态: %1</source>
        <translation>Server state: %1</translation>
    </message>
</context>
<context>
    <name>CStatusCtrl</name>
    <message>
        <source>状态日志</source>
        <translation>Status log</translation>
    </message>
    <message>
        <source>复制到剪贴板(&amp;O)</source>
        <translation>C&amp;opy to clipboard</translation>
    </message>
    <message>
        <source>清除全部(&amp;C)</source>
        <translation>&amp;Clear all</translation>
    </message>
    <message>
        <source>复制 IP 地址%1(&amp;I)</source>
        <translation>Copy &amp;IP address%1</translation>
    </message>
    <message>
        <source>将这一行的客户端 IP 地址复制到剪贴板</source>
        <translation>Copy this line&apos;s client IP address to the clipboard</translation>
    </message>
    <message>
        <source>在用户列表中显示会话%1(&amp;S)</source>
        <translation>&amp;Show session%1 in the user list</translation>
    </message>
    <message>
        <source>在用户列表中选择这一行的会话</source>
        <translation>Select this line&apos;s session in the user list</translation>
    </message>
    <message>
        <source>禁止该用户的 IP 地址%1(&amp;B)</source>
        <translation>&amp;Ban this user&apos;s IP address%1</translation>
    </message>
    <message>
        <source>断开这一行的会话并禁止它的 IP 地址</source>
        <translation>Disconnect this line&apos;s session and ban its IP address</translation>
    </message>
</context>
<context>
    <name>CStatusView</name>
    <message>
        <source>已从开头继续查找</source>
        <translation>Continued from the top</translation>
    </message>
    <message>
        <source>已从结尾继续查找</source>
        <translation>Continued from the bottom</translation>
    </message>
    <message>
        <source>找不到 &quot;%1&quot;</source>
        <translation>&quot;%1&quot; not found</translation>
    </message>
    <message>
        <source>较早的行: %1</source>
        <translation>Earlier lines: %1</translation>
    </message>
    <message>
        <source>保存日志</source>
        <translation>Save the log</translation>
    </message>
    <message>
        <source>/日志.rtf</source>
        <translation>/log.rtf</translation>
    </message>
    <message>
        <source>/日志.txt</source>
        <translation>/log.txt</translation>
    </message>
    <message>
        <source>RTF 文件 (*.rtf)</source>
        <translation>RTF files (*.rtf)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt *.log)</source>
        <translation>Text files (*.txt *.log)</translation>
    </message>
    <message>
        <source>无法保存日志到 %1: %2</source>
        <translation>Could not save the log to %1: %2</translation>
    </message>
</context>
<context>
    <name>CTrafficGraph</name>
    <message>
        <source>最近几分钟每秒接收 (绿色) 和发送 (红色) 的字节</source>
        <translation>Bytes received (green) and sent (red) per second over the last minutes</translation>
    </message>
    <message>
        <source>接收 %1   发送 %2   峰值 %3</source>
        <translation>Received %1   sent %2   peak %3</translation>
    </message>
</context>
<context>
    <name>CUsersView</name>
    <message>
        <source>(未登录)</source>
        <translation>(not logged in)</translation>
    </message>
    <message>
        <source>64,357,587,000 字节 (100.0%)</source>
        <translation>64,357,587,000 bytes (100.0%)</translation>
    </message>
    <message>
        <source>1,234,567,890 字节 (87.7%)</source>
        <translation>1,234,567,890 bytes (87.7%)</translation>
    </message>
    <message>
        <source>1023.9 字节/秒</source>
        <translation>1023.9 bytes/s</translation>
    </message>
    <message>
        <source>1023.9 KB/秒</source>
        <translation>1023.9 KB/s</translation>
    </message>
    <message>
        <source>99 天 23 小时</source>
        <translation>99 days 23 hours</translation>
    </message>
    <message>
        <source>连接列表</source>
        <translation>Connection list</translation>
    </message>
    <message>
        <source>断开该用户的连接(&amp;K)</source>
        <translation>&amp;Kick this user</translation>
    </message>
    <message>
        <source>禁止该用户的 IP 地址(&amp;B)</source>
        <translation>&amp;Ban this user&apos;s IP address</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>复制 IP 地址(&amp;I)</source>
        <translation>Copy &amp;IP address</translation>
    </message>
    <message>
        <source>按用户 ID 排列(&amp;U)</source>
        <translation>Sort by &amp;user ID</translation>
    </message>
    <message>
        <source>按帐户排列(&amp;A)</source>
        <translation>Sort by &amp;account</translation>
    </message>
    <message>
        <source>按 &amp;IP 排列</source>
        <translation>Sort by &amp;IP</translation>
    </message>
    <message>
        <source>断开用户 %1 的连接</source>
        <translation>kick user %1</translation>
    </message>
    <message>
        <source>禁止用户 %1 的 IP 地址</source>
        <translation>ban the IP address of user %1</translation>
    </message>
    <message>
        <source>无法断开用户 %1 的连接: 服务器没有结束这个会话。</source>
        <translation>Could not kick user %1: the server did not end the session.</translation>
    </message>
    <message>
        <source>无法禁止用户 %1 的连接: 服务器没有结束这个会话。</source>
        <translation>Could not ban user %1: the server did not end the session.</translation>
    </message>
    <message>
        <source>你真的想要断开选定用户的连接吗?</source>
        <translation>Do you really want to kick the selected users?</translation>
    </message>
    <message>
        <source>你真的想要断开选定用户的连接并禁止该用户的 IP 地址吗?</source>
        <translation>Do you really want to kick the selected users and ban their IP addresses?</translation>
    </message>
</context>
<context>
    <name>ConnectDialogWindow</name>
    <message>
        <source>总是连接到该服务器(&amp;A)</source>
        <translation>&amp;Always connect to this server</translation>
    </message>
    <message>
        <source>(无)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>选择已保存的服务器</source>
        <translation>Choose a saved server</translation>
    </message>
    <message>
        <source>可选，用于已保存的服务器列表</source>
        <translation>Optional, for the list of saved servers</translation>
    </message>
    <message>
        <source>已保存的服务器(&amp;V):</source>
        <translation>Sa&amp;ved servers:</translation>
    </message>
    <message>
        <source>名称(&amp;N):</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>服务器地址(&amp;S):</source>
        <translation>&amp;Server address:</translation>
    </message>
    <message>
        <source>端口(&amp;P):</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>管理密码:</source>
        <translation>Administration password:</translation>
    </message>
</context>
<context>
    <name>CrashReporter</name>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>

  report.txt  (错误报告)</source>
        <translation>

  report.txt  (error report)</translation>
    </message>
    <message>
        <source>
  core  (内存转储)</source>
        <translation>
  core  (memory dump)</translation>
    </message>
    <message>
        <source>

内存转储无法写入: </source>
        <translation>

The memory dump could not be written: </translation>
    </message>
    <message>
        <source>内存转储不含管理密码和密钥口令，但可能含有服务器的数据，例如账户名、设置和状态日志。</source>
        <translation>The memory dump holds neither the administration password nor key pass phrases, but it may hold the server&apos;s data, such as account names, settings and the status log.</translation>
    </message>
    <message>
        <source>只发送错误报告(&amp;R)</source>
        <translation>Send the &amp;report only</translation>
    </message>
    <message>
        <source>发送报告和内存转储(&amp;D)</source>
        <translation>Send the report and the memory &amp;dump</translation>
    </message>
    <message>
        <source>不发送(&amp;N)</source>
        <translation>Do &amp;not send</translation>
    </message>
    <message>
        <source>错误报告已写入以下文件夹:</source>
        <translation>The error report has been written to this folder:</translation>
    </message>
    <message>
        <source>

是否通过电子邮件发送？</source>
        <translation>

Send it by e-mail?</translation>
    </message>
    <message>
        <source>无法启动电子邮件程序 (xdg-email)。</source>
        <translation>The e-mail program (xdg-email) could not be started.</translation>
    </message>
    <message>
        <source>文件位于:
</source>
        <translation>The files are in:
</translation>
    </message>
    <message>
        <source>Quarrow Server Interface 发生了严重错误，必须关闭。</source>
        <translation>Quarrow Server Interface ran into a serious error and must close.</translation>
    </message>
    <message>
        <source>

是否写入错误报告？报告包含程序版本、系统、处理器和内存信息、错误类型以及所有线程的调用栈，另外还会写入一个内存转储文件。</source>
        <translation>

Write an error report? It holds the program&apos;s version, the system, processor and memory details, the kind of error and the call stacks of all threads; a memory dump file is written beside it.</translation>
    </message>
    <message>
        <source>无法写入错误报告。</source>
        <translation>The error report could not be written.</translation>
    </message>
</context>
<context>
    <name>DataExchange</name>
    <message>
        <source>请输入一个整数。</source>
        <translation>Enter a whole number.</translation>
    </message>
    <message>
        <source>请输入一个介于 %1 和 %2 之间的整数。</source>
        <translation>Enter a whole number between %1 and %2.</translation>
    </message>
    <message>
        <source>该文本过长，无法发送到服务器 (最多 %1 字节)。</source>
        <translation>The text is too long to send to the server (at most %1 bytes).</translation>
    </message>
</context>
<context>
    <name>DialogButtons</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>KeychainPasswordStore</name>
    <message>
        <source>密钥环没有及时响应</source>
        <translation>the keyring did not answer in time</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>unknown error</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>界面语言将在下次启动 Quarrow Server Interface 时更改。</source>
        <translation>The interface language changes the next time Quarrow Server Interface starts.</translation>
    </message>
    <message>
        <source>语言 / Language</source>
        <translation>Language</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>连接到服务器(&amp;C)...</source>
        <translation>&amp;Connect to server...</translation>
    </message>
    <message>
        <source>连接到 Quarrow Server 管理界面</source>
        <translation>Connect to a Quarrow Server&apos;s administration interface</translation>
    </message>
    <message>
        <source>断开连接(&amp;D)</source>
        <translation>&amp;Disconnect</translation>
    </message>
    <message>
        <source>断开与服务器的连接</source>
        <translation>Disconnect from the server</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>在确认后退出 Quarrow Server</source>
        <translation>Quit Quarrow Server after confirming</translation>
    </message>
    <message>
        <source>激活(&amp;A)</source>
        <translation>&amp;Active</translation>
    </message>
    <message>
        <source>切换联机与脱机模式</source>
        <translation>Switch between online and offline</translation>
    </message>
    <message>
        <source>锁定(&amp;L)</source>
        <translation>&amp;Lock</translation>
    </message>
    <message>
        <source>锁定服务器，服务器将不允许任何新的连接</source>
        <translation>Lock the server: it accepts no new connections</translation>
    </message>
    <message>
        <source>设置(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>显示选项对话框</source>
        <translation>Show the settings dialog</translation>
    </message>
    <message>
        <source>用户(&amp;U)</source>
        <translation>&amp;Users</translation>
    </message>
    <message>
        <source>打开用户对话框</source>
        <translation>Open the users dialog</translation>
    </message>
    <message>
        <source>用户</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>显示用户帐户对话框</source>
        <translation>Show the user accounts dialog</translation>
    </message>
    <message>
        <source>组(&amp;G)</source>
        <translation>&amp;Groups</translation>
    </message>
    <message>
        <source>打开组对话框</source>
        <translation>Open the groups dialog</translation>
    </message>
    <message>
        <source>组</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>显示用户组对话框</source>
        <translation>Show the user groups dialog</translation>
    </message>
    <message>
        <source>在日志中查找(&amp;F)...</source>
        <translation>&amp;Find in log...</translation>
    </message>
    <message>
        <source>查找、筛选、暂停或保存日志</source>
        <translation>Find, filter, pause or save the log</translation>
    </message>
    <message>
        <source>流量图(&amp;T)</source>
        <translation>&amp;Traffic graph</translation>
    </message>
    <message>
        <source>显示或隐藏最近几分钟的流量图</source>
        <translation>Show or hide the traffic of the last minutes</translation>
    </message>
    <message>
        <source>关于 Quarrow Server(&amp;A)...</source>
        <translation>&amp;About Quarrow Server...</translation>
    </message>
    <message>
        <source>显示 Quarrow Server 的关于对话框</source>
        <translation>Show the About box of Quarrow Server</translation>
    </message>
    <message>
        <source>逻辑文件名</source>
        <translation>Logical file names</translation>
    </message>
    <message>
        <source>在用户列表中的文件名称列显示逻辑文件名称</source>
        <translation>Show logical file names in the user list&apos;s file column</translation>
    </message>
    <message>
        <source>物理文件名</source>
        <translation>Physical file names</translation>
    </message>
    <message>
        <source>在用户列表中的文件名称列显示物理文件名称</source>
        <translation>Show physical file names in the user list&apos;s file column</translation>
    </message>
    <message>
        <source>恢复(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>切换服务器连接状态(&amp;O)</source>
        <translation>Switch &amp;online or offline</translation>
    </message>
    <message>
        <source>锁定服务器(&amp;L)</source>
        <translation>&amp;Lock server</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>服务器(&amp;S)</source>
        <translation>&amp;Server</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>通知(&amp;N)</source>
        <translation>&amp;Notifications</translation>
    </message>
    <message>
        <source>与服务器的连接断开且无法恢复(&amp;C)</source>
        <translation>&amp;Connection to the server lost for good</translation>
    </message>
    <message>
        <source>服务器被他人切换为脱机或锁定(&amp;S)</source>
        <translation>&amp;Server set offline or locked by someone else</translation>
    </message>
    <message>
        <source>踢出或禁止用户失败(&amp;K)</source>
        <translation>&amp;Kicking or banning a user failed</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UsersPane</name>
    <message>
        <source>筛选帐户、IP 或文件</source>
        <translation>Filter accounts, IPs or files</translation>
    </message>
    <message>
        <source>筛选连接列表</source>
        <translation>Filter the connection list</translation>
    </message>
</context>
</TS>
