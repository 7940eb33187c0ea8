/*
 * Holds three parsed lists of named festivals, keyed by lunar date, by n-th weekday of a month and
 * by Gregorian date, and tells which fall on a given day. The constructor turns the raw key=names
 * entries into Entry records once, through parse; standard() builds one shared instance from the
 * built-in tables on first use. festivalsOn asks the LunarCalendar for the lunar dates of the day
 * and the next day, matches the lunar, week and solar lists in that order, and adds Easter from a
 * computed date.
 */
#include "panels/schedule/FestivalLists.h"

#include "panels/schedule/LunarCalendar.h"

#include <utility>

namespace zk {

namespace {

// Stored as UTF-8 source text, as the lists were designed.
constexpr const char* kLunar[] = {
    "0100=除夕",
    "0101=春节",
    "0115=元宵节 中国情人节",
    "0202=龙抬头节",
    "0323=妈祖生辰 (天上圣母诞辰)",
    "0505=端午节",
    "0707=七夕中国情人节",
    "0715=中元节",
    "0815=中秋节",
    "0909=重阳节",
    "1208=腊八节",
    "1223=灶君(祭灶)节",
    "1224=小年",
};

// Week keys are month, week of the month and weekday: "0520" is the second Sunday of May.
constexpr const char* kWeek[] = {
    "0110=黑人日",
    "0150=世界麻风日",
    "0520=国际母亲节",
    "0530=全国助残日",
    "0630=父亲节",
    "0911=劳动节",
    "0932=国际和平日",
    "0940=国际聋人节 世界儿童日",
    "0950=世界海事日",
    "1011=国际住房日",
    "1013=国际减轻自然灾害日(减灾日)",
    "1144=感恩节",
};

constexpr const char* kSolar[] = {
    "0101=新年元旦",
    "0202=世界湿地日",
    "0207=国际声援南非日",
    "0210=国际气象节",
    "0212=国际足球比赛日",
    "0214=西方情人节",
    "0301=国际海豹日",
    "0303=全国爱耳日",
    "0308=国际妇女节",
    "0312=植树节 孙中山逝世纪念日",
    "0314=国际警察日",
    "0315=国际消费者权益日",
    "0317=中国国医节 国际航海日",
    "0321=世界儿歌日",
    "0322=世界水日",
    "0323=世界气象日",
    "0324=世界防治结核病日",
    "0325=全国中小学生安全教育日",
    "0330=巴勒斯坦国土日",
    "0401=愚人节 全国爱国卫生运动月(四月) 税收宣传月(四月)",
    "0407=世界卫生日",
    "0422=世界地球日",
    "0423=世界图书和版权日",
    "0424=亚非新闻工作者日",
    "0501=国际劳动节",
    "0504=中国五四青年节",
    "0505=碘缺乏病防治日",
    "0508=世界红十字日",
    "0512=国际护士节",
    "0515=国际家庭日",
    "0517=世界电信日",
    "0518=国际博物馆日",
    "0520=全国学生营养日",
    "0523=国际牛奶日",
    "0531=世界无烟日",
    "0601=国际儿童节",
    "0605=世界环境日",
    "0606=全国爱眼日",
    "0617=防治荒漠化和干旱日",
    "0623=国际奥林匹克日",
    "0625=全国土地日",
    "0626=国际反毒品日",
    "0701=香港回归纪念 中国共产党建党日 世界建筑日",
    "0702=国际体育记者日",
    "0707=七七事变 中国人民抗日战争纪念日",
    "0711=世界人口日",
    "0730=非洲妇女日",
    "0801=中国建军节",
    "0808=中国男子节(爸爸节)",
    "0815=日本正式宣布无条件投降日",
    "0903=抗日战争胜利纪念日",
    "0908=国际扫盲日 国际新闻工作者日",
    "0909=毛泽东逝世纪念日",
    "0910=教师节",
    "0914=世界清洁地球日",
    "0916=国际臭氧层保护日",
    "0917=甲午海战(1894年)",
    "0918=国耻日 九·一八事变纪念日",
    "0920=国际爱牙日",
    "0927=世界旅游日",
    "0928=孔子诞辰",
    "1001=国际音乐日",
    "1002=国际和平与民主自由斗争日",
    "1004=世界动物日",
    "1008=世界视觉日",
    "1009=世界邮政日 万国邮联日",
    "1010=辛亥革命纪念日 世界精神卫生日",
    "1013=世界保健日 国际教师节",
    "1014=世界标准日",
    "1015=国际盲人节(白手杖节)",
    "1016=世界粮食日",
    "1017=世界消除贫困日",
    "1022=世界传统医药日",
    "1024=联合国日 世界发展信息日",
    "1031=世界勤俭日 万圣节",
    "1107=十月社会主义革命纪念日",
    "1108=中国记者日",
    "1109=全国消防安全宣传教育日",
    "1110=世界青年节",
    "1111=国际科学与和平周(本日所属的一周) 光棍节",
    "1112=孙中山诞辰纪念日",
    "1114=世界糖尿病日",
    "1117=国际大学生节 世界学生节",
    "1121=世界问候日 世界电视日",
    "1129=国际声援巴勒斯坦人民国际日",
    "1201=世界艾滋病日",
    "1203=世界残疾人日",
    "1205=国际经济和社会发展志愿人员日",
    "1208=国际儿童电视日",
    "1209=世界足球日",
    "1210=世界人权日",
    "1212=西安事变纪念日",
    "1213=南京大屠杀(1937年)纪念日！紧记血泪史！",
    "1220=澳门回归纪念日",
    "1221=国际篮球日",
    "1224=平安夜",
    "1225=圣诞节",
    "1226=毛泽东诞辰纪念日",
    "1229=国际生物多样性日",
};

// Easter moves with the spring full moon, so a fixed day cannot hold it: the Gregorian computus gives it.
QDate easterSunday(int year) {
    // For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6, h = 4, i = 6, k = 0, l = 5, m
    // = 0, so monthDay = 123, giving month 123 / 31 = 3 and day 123 % 31 + 1 = 31, that is 31
    // March.
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int monthDay = h + l - 7 * m + 114;
    return QDate(year, monthDay / 31, monthDay % 31 + 1);
}

bool isNthWeekday(const QDate& date, int week) {
    // Week 5 is the last such weekday: the date is last when the same weekday a week later lies in
    // another month.
    if (week == 5)
        return date.addDays(7).month() != date.month();
    // Days 1-7 are week 1, 8-14 week 2 and so on; day 15 gives (15 - 1) / 7 + 1 = 3.
    return (date.day() - 1) / 7 + 1 == week;
}

} // namespace

const FestivalLists& FestivalLists::standard() {
    // A function-local static, built on the first call with a thread-safe initialisation, from the
    // built-in tables with the default Easter name and separator.
    static const FestivalLists lists(entriesOf(kLunar), entriesOf(kWeek), entriesOf(kSolar));
    return lists;
}

QStringList FestivalLists::entriesOf(std::span<const char* const> entries) {
    QStringList list;
    for (const char* entry : entries)
        list.append(QString::fromUtf8(entry));
    return list;
}

FestivalLists::FestivalLists(const QStringList& lunar, const QStringList& week, const QStringList& solar,
                             QString easterName, QChar separator)
    : lunar_(parse(lunar, false, separator)), week_(parse(week, true, separator)),
      solar_(parse(solar, false, separator)), easterName_(std::move(easterName)) {}

QList<FestivalLists::Entry> FestivalLists::parse(const QStringList& entries, bool week, QChar separator) {
    QList<Entry> parsed;
    for (const QString& text : entries) {
        // Without "=" this is -1 and left(-1) returns the whole text; the check below drops such
        // an entry either way.
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        const QString key = text.left(equals);
        bool numeric = false;
        key.toInt(&numeric);
        // Only a four-character numeric key is accepted; "815=..." or "08x5=..." is skipped
        // without any message.
        if (equals < 0 || key.size() != 4 || !numeric)
            continue;
        Entry entry;
        entry.month = key.left(2).toInt();
        if (week) {
            // A week key splits as 2 + 1 + 1 digits: "1144" is month 11, week 4, weekday 4.
            entry.day = key.mid(2, 1).toInt();
            entry.weekday = key.mid(3, 1).toInt();
        } else {
            entry.day = key.mid(2, 2).toInt();
        }
        // Repeated separators give no empty names; an entry left with no names is dropped below,
        // as is one with a month outside 1-12.
        entry.names = text.mid(equals + 1).split(separator, Qt::SkipEmptyParts);
        if (entry.month >= 1 && entry.month <= 12 && !entry.names.isEmpty())
            parsed.append(entry);
    }
    return parsed;
}

void FestivalLists::append(QList<Festival>& out, FestivalKind kind, const QStringList& names) {
    for (const QString& name : names)
        out.append(Festival{kind, name});
}

QList<Festival> FestivalLists::festivalsOn(const QDate& date, const LunarCalendar& calendar) const {
    QList<Festival> festivals;
    if (!date.isValid())
        return festivals;
    const std::optional<LunarDate> lunar = calendar.lunarDate(date);
    // The next day's lunar date serves the day-00 entries, which mark the eve of a month's first
    // day.
    const std::optional<LunarDate> tomorrow = calendar.lunarDate(date.addDays(1));
    for (const Entry& entry : lunar_) {
        // Leap months match no entry, so a festival of month 4 does not recur in a leap fourth
        // month.
        const bool onDay = lunar && !lunar->leap && lunar->month == entry.month && lunar->day == entry.day;
        // Day 00 of a month is the day whose next day is the first of that month.
        const bool beforeFirst = entry.day == 0 && tomorrow && !tomorrow->leap &&
                                 tomorrow->month == entry.month && tomorrow->day == 1;
        if (onDay || beforeFirst)
            append(festivals, FestivalKind::Lunar, entry.names);
    }
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, as the keys write it.
    const int weekday = date.dayOfWeek() % 7;
    for (const Entry& entry : week_) {
        if (entry.month == date.month() && entry.weekday == weekday && isNthWeekday(date, entry.day))
            append(festivals, FestivalKind::Week, entry.names);
    }
    for (const Entry& entry : solar_) {
        if (entry.month == date.month() && entry.day == date.day())
            append(festivals, FestivalKind::Solar, entry.names);
    }
    // Easter follows all list entries and is reported under the Solar kind.
    if (date == easterSunday(date.year()))
        festivals.append(Festival{FestivalKind::Solar, easterName_});
    return festivals;
}

} // namespace zk
