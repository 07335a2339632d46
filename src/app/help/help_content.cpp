// The built-in user guide. Chinese and English say the same thing; every
// statement here is one the rest of the program keeps true, so edit both
// languages together and keep the promises modest.
#include "help_topic.h"

#include <array>

namespace fw {
namespace {

struct Pair {
    const char* zh;
    const char* en;
};

struct SectionPair {
    Pair heading;
    Pair body;
};

struct TopicContent {
    HelpTopic topic;
    Pair title;
    Pair summary;
    std::vector<SectionPair> sections;
};

const std::vector<TopicContent>& contentTable()
{
    static const std::vector<TopicContent> table = {
        {HelpTopic::start,
         {"开始使用", "Getting started"},
         {"连接学校 Canvas，确认本学期课程，再导入你自己的课表。之后 Today 会先告诉你下一步该做什么。",
          "Connect your school Canvas, confirm this term's courses, then import your own class schedule. Today then leads with your next step."},
         {
             {{"1 · 连接与确认", "1 · Connect and confirm"},
              {"在设置中连接 Canvas，确认当前课程是否正确。导入或填写你自己的上课时间和班级，其他班级的要求就不会混进来。",
               "Connect Canvas in Settings and check that your current courses are right. Import or enter your own class sections so that requirements of other sections stay out."}},
             {{"2 · 看当前重点", "2 · Review your next step"},
              {"Today 的第一张卡片给出现在值得做的一件事，以及它的截止时间。下面是今天要完成、建议提前处理和接下来的任务。",
               "The first card on Today shows one thing worth doing now, with its deadline. Below it are today's tasks, tasks worth starting early and what comes next."}},
             {{"3 · 留意来源", "3 · Review sources"},
              {"每项信息都标明来源和核验状态。未核验的来源会保留官方页面入口，方便你自己查看。本手册不承诺覆盖学校的全部信息。",
               "Every item shows its source and whether it was verified. An unverified source keeps a link to its official page so you can check it yourself. This guide does not promise to cover everything your school publishes."}},
         }},
        {HelpTopic::canvasToken,
         {"Canvas Token 获取与连接", "Canvas Token and connection"},
         {"这个版本使用你手动创建的个人 Access Token 连接 Canvas，不是 OAuth 授权，也不代表学校或平台已认可本应用。",
          "This build connects to Canvas with a personal access token that you create yourself. It is not OAuth, and it does not mean that your school or the platform approved this app."},
         {
             {{"1 · 在学校 Canvas 获取", "1 · Get a Token in school Canvas"},
              {"登录学校自己的 Canvas，依次打开 Account → Settings → Approved Integrations → New Access Token。用途填写“Fernwhistle Beta”，并设置一个合理的过期时间。",
               "Sign in to your school's own Canvas and open Account → Settings → Approved Integrations → New Access Token. Enter \"Fernwhistle Beta\" as the purpose and choose a reasonable expiry date."}},
             {{"2 · 在 Fernwhistle 连接", "2 · Connect in Fernwhistle"},
              {"在首次连接页面填写学校 Canvas 的 HTTPS 地址，把 Token 粘贴到安全的 Access Token 输入框，然后点“连接并同步”。已保存的 Token 不会在手册或界面中显示。",
               "On the first-run connection page, enter your school's Canvas HTTPS address, paste the token into the secure Access Token field and press \"Connect and sync\". A saved token is never shown in this guide or anywhere in the app."}},
             {{"找不到 New Access Token？", "Cannot find New Access Token?"},
              {"有些学校改了入口名称，或者不允许创建个人 Token。请不要设法绕过学校的规定，可以通过“反馈问题”告诉我们。",
               "Some schools rename this entry or do not allow personal tokens. Please do not try to work around your school's rules; tell us through \"Share feedback\" instead."}},
             {{"请保护 Token", "Protect your Token"},
              {"不要把 Token 发给开发者、聊天、AI 工具，也不要写进反馈或截图。Token 只能读取你本人能看到的内容；你可以随时在学校的 Canvas 页面撤销并重新创建。",
               "Never send the token to developers, chats or AI tools, and keep it out of feedback and screenshots. It only reads what you can see yourself, and you can revoke and recreate it on your school's Canvas pages at any time."}},
             {{"首次同步", "First sync"},
              {"首次同步会先验证连接，再读取课程和任务；课程较多时可能需要几分钟。来源未核验并不代表没有任务。",
               "The first sync verifies the connection before it reads courses and tasks; with many courses it can take several minutes. An unverified source does not mean there are no tasks."}},
         }},
        {HelpTopic::today,
         {"Today 怎么看", "Reading Today"},
         {"Today 先告诉你现在最值得做的一件事和它的截止时间，再列出其他任务。排序依据截止时间、课堂要求和测验，而不是 AI 的判断。",
          "Today first shows the one action most worth doing now and its deadline, then the rest. The order comes from deadlines, class requirements and assessments, not from an AI's judgement."},
         {
             {{"先看截止，再看原因", "Deadline first, then the reason"},
              {"今天到期、即将到期或明确要求在下次上课前完成的任务排在前面。普通的下一节课不会挤掉今晚必须完成的作业。",
               "Work due today, due soon or explicitly required before the next class comes first. An ordinary upcoming class never pushes aside required work due tonight."}},
             {{"三层列表", "Three task groups"},
              {"任务分为“今天要完成”、“建议提前处理”和“接下来”三组。标着“当前重点”的任务就是第一张卡片上的那一项。",
               "Tasks fall into three groups: \"Today's tasks\", \"Get a head start\" and \"Coming up\". The task marked \"Current focus\" is the same one as on the first card."}},
             {{"没有重点时", "When there is no focus"},
              {"如果已核验的来源里没有必须完成的任务，Today 会如实说明；这并不保证每个平台都没有任务，请留意未核验的来源。",
               "When the verified sources hold no required task, Today says so. That is no guarantee for every platform, so keep an eye on unverified sources."}},
         }},
        {HelpTopic::history,
         {"日期与历史任务", "Dates and task history"},
         {"你可以按周查看过去和未来的任务。历史记录保留最后一次读到的截止时间、完成、提交和成绩。",
          "You can browse past and future weeks. History keeps the last known deadline, completion, submission and grade of each task."},
         {
             {{"看过去与未来", "Past and future dates"},
              {"用箭头按周前后移动，用日期框跳到任意一天，点“回到今天”返回。本周概览中的关键日期也可以直接点击跳转。",
               "Arrows move by week, the date field jumps to any date and \"Back to today\" returns. Key dates in the week overview can be clicked to jump there."}},
             {{"历史是什么", "What history keeps"},
              {"历史保存每个任务最后已知的截止时间、完成、提交和成绩状态，不保存你提交的文件。任务离开未来窗口后，这些记录仍会保留。",
               "History keeps each task's last known deadline, completion, submission and grade, never the files you submitted. The records stay after a task leaves the upcoming window."}},
             {{"最终记录不是刚刚核验", "Latest record does not mean freshly verified"},
              {"历史显示的是最后一次读到的状态。状态未知时会显示“已过截止时间 · 完成状态待确认”，而不会被改写成“未完成”。",
               "History shows the state last read. An unknown state reads \"Deadline passed · completion unverified\" and is never turned into \"incomplete\"."}},
         }},
        {HelpTopic::grading,
         {"计分信息怎么看", "Understanding grading"},
         {"单项权重、所在类别的权重和估算的贡献是三件不同的事。只有来源写明时才会给出数字。",
          "An item's own weight, its category's weight and its estimated contribution are three different things. Numbers appear only when a source states them."},
         {
             {{"单项权重：占总评 15%", "Item weight: 15% of the course"},
              {"当课程大纲直接写明某一项占总评的比例时，才显示单项权重。",
               "An item weight is shown only when the syllabus states the item's own share of the course grade."}},
             {{"筛选规则：Best 8 / 10", "Selection rule: Best 8 / 10"},
              {"Best N 或 Drop 规则意味着某些分数可能不计入总评。",
               "Best-N and Drop rules mean that some scores may not count toward the course grade."}},
             {{"条件估算：若计入，预计约 1%", "Conditional estimate: about 1% if counted"},
              {"只有大纲写明各项等权、类别权重和计入的数量时，才会估算单项贡献，例如“8% / 8”：类别权重除以计入的项数。",
               "A contribution is estimated only when the syllabus states equal weights, the category weight and how many items count, for example \"8% / 8\": the category weight divided by the counted items."}},
             {{"分数不是百分比", "Points are not course percentages"},
              {"Canvas 上的“3 / 3”是得分，不是占总评的百分比。只有分数时，评分结构会显示为“评分结构待确认”。",
               "Canvas points such as \"3 / 3\" are scores, not shares of the course grade. With points alone the grading structure stays \"评分结构待确认\" (grading structure unverified)."}},
             {{"复杂规则与不确定性", "Complex rules and uncertainty"},
              {"加分项会单独列出。想知道结论从哪里来，可以点“查看评分依据”查看原文证据。",
               "Bonus items are listed separately. To see where a conclusion comes from, open \"查看评分依据\" (view grading evidence)."}},
         }},
        {HelpTopic::status,
         {"任务状态是什么意思", "Task states"},
         {"完成、提交和评分是三件不同的事，每一种状态都只来自来源的确认。",
          "Complete, submitted and graded are three different events, and each state comes only from a source's confirmation."},
         {
             {{"已完成 / 已提交 / 已评分", "Complete / submitted / graded"},
              {"只有来源确认了提交，才会显示已提交；只有来源给出成绩，才会显示已评分。",
               "A task shows as submitted only when a source confirms the submission, and as graded only when a source reports a grade."}},
             {{"手动完成", "Manual completion"},
              {"你手动标记完成，只是在本应用里记下这件事：它不会替你提交任何内容，也不能证明老师已经收到。",
               "Marking a task complete yourself only records it in this app: it submits nothing and does not prove that anything was received."}},
             {{"逾期与未知", "Late and unknown states"},
              {"只有明确的证据才会显示“未完成”。缺少证据时，状态保持待确认。",
               "\"Incomplete\" needs explicit evidence. Without it the state stays unverified."}},
             {{"忽略与隐藏", "Ignore and hide"},
              {"忽略任务或隐藏课程只改变本应用里的显示，不会改动 Canvas 或其他平台上的任何内容。",
               "Ignoring tasks or hiding courses only changes what this app shows; nothing changes on Canvas or any other platform."}},
         }},
        {HelpTopic::classes,
         {"课程和课表", "Courses and schedule"},
         {"课表显示你自己确认过的班级和时间，课前准备与常设要求分开显示。",
          "The schedule shows the sections and times you confirmed yourself, and dated preparation is kept apart from standing requirements."},
         {
             {{"个人课表", "Personal schedule"},
              {"课表以你确认的为准。过去的日期显示当时记录的安排，不会推断你是否出勤。",
               "The schedule is the one you confirmed. Past dates show the arrangement that was recorded and never infer whether you attended."}},
             {{"课前准备与常设要求", "Preparation and standing requirements"},
              {"有日期的课前准备单独列出，和每节课都适用的常设要求分开。",
               "Dated preparation is listed on its own, apart from standing requirements that apply to every class."}},
             {{"课堂要求与计分", "Class requirements and grading"},
              {"课堂小测、练习、参与和实验与任务一样按类别权重计分：类别权重 8% 不等于每节课 8%。",
               "Class quizzes, worksheets, participation and labs follow the same category weights as tasks: a category weight of 8% is not 8% per class."}},
         }},
        {HelpTopic::sync,
         {"同步与来源核验", "Sync and source verification"},
         {"每个来源都有核验状态：已核验、待核验，或需要你登录或确认。",
          "Every source has a verification state: verified, unverified, or waiting for you to sign in or confirm."},
         {
             {{"已核验", "Verified"},
              {"最近一次读取成功，内容来自这个来源本身。",
               "The last read succeeded and the content comes from the source itself."}},
             {{"待核验", "Unverified"},
              {"这个来源还没有成功读取。它会保留官方页面入口；没有读到任务不代表没有任务。",
               "The source has not been read successfully yet. It keeps its official page link; finding no tasks there does not mean there are none."}},
             {{"需要登录 / 需要确认", "Sign-in / confirmation required"},
              {"某些平台需要你本人登录或确认。本应用从不自动接受任何条款。",
               "Some platforms need you to sign in or confirm in person. This app never accepts terms automatically."}},
             {{"同步详情", "Sync details"},
              {"右上角的同步详情列出每个来源的状态。只有核心数据过期或连接失败时才会显示更强的提醒。",
               "Sync details, at the top right, list every source's state. Stronger warnings appear only for stale core data or failed connections."}},
             {{"任务不会因读取失败消失", "Tasks survive read failures"},
              {"读取失败不会清除已知任务。只有每个关键来源都已核验且足够新，才会得出“没有待办”的完整结论。",
               "A failed read never clears known tasks. The complete conclusion that nothing is pending needs every critical source to be verified and fresh."}},
         }},
        {HelpTopic::external,
         {"外部平台", "External platforms"},
         {"Gradescope、WeBWorK、Mathmatize 等外部平台按课程连接，只读取，不替你操作。",
          "External platforms such as Gradescope, WeBWorK and Mathmatize are connected per course, read-only, and never acted on for you."},
         {
             {{"按课程连接", "Connect by course"},
              {"在设置 → 学业来源里，通过课程中发现的官方入口连接。可读取的来源按自己的节奏检查，不会拖慢 Canvas 快速同步。",
               "Connect through the official entries discovered in your courses, under Settings → academic sources. Readable sources are checked on their own schedule without slowing the quick Canvas sync."}},
             {{"只能读取，不替你操作", "Read access, without acting for you"},
              {"本应用只读取页面，从不开始测验、提交答案、注册、加入或预约。",
               "The app only reads pages. It never starts assessments, submits answers, registers, joins or reserves anything."}},
             {{"部分能力也有价值", "Partial capabilities still help"},
              {"即使某个平台只能读到一部分信息，手动完成和官方入口仍然可用。",
               "Even when only part of a platform can be read, manual completion and the official entry stay available."}},
         }},
        {HelpTopic::privacy,
         {"登录信息与隐私", "Sign-in and privacy"},
         {"登录只在平台自己的官方页面进行。本应用的浏览会话与你日常使用的浏览器分开，并且只保存在这台电脑上。",
          "Sign-in happens only on the platform's own official pages. The app's browsing sessions are separate from your everyday browsers and stay on this computer."},
         {
             {{"何时记住登录", "When sign-in is remembered"},
              {"优先使用已有会话、学校的官方跳转和可刷新的凭据。只有你明确选择“记住登录”，普通密码才会保存到系统密钥环；默认不保存。保存的登录只在已核验的官方登录域名上使用，密码错误时不会反复重试。",
               "Existing sessions, official school redirects and refreshable credentials come first. An ordinary password is saved to the system keyring only when you explicitly choose \"Remember sign-in\"; saving is off by default. A saved sign-in is used only on verified official sign-in domains, and a wrong password is not retried over and over."}},
             {{"不会读取你的日常浏览器", "Daily browsers are not imported"},
              {"本应用不会导入任何浏览器资料，也不会读取无关的 Cookie。密码不会进入任务、诊断信息或课程文件。",
               "No browser profile is imported and no unrelated cookies are read. Passwords never enter tasks, diagnostics or course files."}},
             {{"需要你本人处理的步骤", "Steps you complete yourself"},
              {"多重验证、验证码、新设备确认、授权和条款，都需要你本人完成。",
               "Multi-factor checks, codes, new-device confirmations, authorisations and terms are yours to complete."}},
             {{"忘记登录信息", "Forget saved sign-in"},
              {"“忘记登录信息”会删除保存的凭据，但保留任务、成绩历史和来源记录。",
               "\"Forget saved sign-in\" removes the saved credential but keeps your tasks, grade history and source records."}},
         }},
        {HelpTopic::faq,
         {"常见问题", "Common questions"},
         {"分数与权重、手动完成与提交、历史截止时间和信息冲突，最常见的四个问题。",
          "The four most common questions: points versus weights, manual completion versus submission, historical deadlines and conflicting information."},
         {
             {{"为什么 3 / 3 还不能显示占总评多少？", "Why does 3 / 3 not show course weight?"},
              {"“3 / 3”只是得分。要知道它占总评多少，需要大纲写明类别权重、等权规则和计入数量。",
               "\"3 / 3\" is only a score. Its share of the course grade needs the syllabus to state the category weight, equal weighting and how many items count."}},
             {{"为什么已完成还不是已提交？", "Why is complete not submitted?"},
              {"手动完成不会替你提交，也不能证明已收到；只有来源确认后才显示已提交。",
               "A manual completion submits nothing and proves no receipt; a task shows as submitted only after a source confirms it."}},
             {{"为什么历史任务没有截止时间？", "Why do historical tasks lack deadlines?"},
              {"如果当时没有可靠地读到截止时间，本应用不会猜测一个。",
               "When a deadline was never read reliably, the app does not guess one."}},
             {{"信息不一致怎么办？", "What if information conflicts?"},
              {"先查看任务的来源、时间戳和评分依据，再打开同步详情看每个来源的状态。",
               "Look at the task's sources, timestamps and grading evidence first, then open Sync details to see each source's state."}},
         }},
    };
    return table;
}

const TopicContent& content(HelpTopic topic)
{
    return contentTable().at(static_cast<std::size_t>(topic));
}

QString pick(const Pair& pair, bool chinese)
{
    return QString::fromUtf8(chinese ? pair.zh : pair.en);
}

} // namespace

const QList<HelpTopic>& allHelpTopics()
{
    static const QList<HelpTopic> topics = {
        HelpTopic::start, HelpTopic::canvasToken, HelpTopic::today, HelpTopic::history,
        HelpTopic::grading, HelpTopic::status, HelpTopic::classes, HelpTopic::sync,
        HelpTopic::external, HelpTopic::privacy, HelpTopic::faq,
    };
    return topics;
}

QString helpTopicRawValue(HelpTopic topic)
{
    return QString::fromUtf8(content(topic).title.zh);
}

QString helpTopicTitle(HelpTopic topic, bool chinese)
{
    return pick(content(topic).title, chinese);
}

QString helpTopicSummary(HelpTopic topic, bool chinese)
{
    return pick(content(topic).summary, chinese);
}

QList<HelpSection> helpTopicSections(HelpTopic topic, bool chinese)
{
    QList<HelpSection> sections;
    for (const auto& section : content(topic).sections)
        sections.append({pick(section.heading, chinese), pick(section.body, chinese)});
    return sections;
}

QList<HelpTopic> filteredHelpTopics(const QString& query, bool chinese)
{
    if (query.isEmpty())
        return allHelpTopics();
    QList<HelpTopic> matching;
    for (const HelpTopic topic : allHelpTopics()) {
        QString text = helpTopicTitle(topic, chinese) + helpTopicRawValue(topic) + helpTopicSummary(topic, chinese);
        for (const auto& section : helpTopicSections(topic, chinese))
            text += section.heading + section.body;
        if (text.contains(query, Qt::CaseInsensitive))
            matching.append(topic);
    }
    return matching;
}

} // namespace fw
