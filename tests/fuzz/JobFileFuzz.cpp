// Fuzz target: the job file parser together with the checks and the placement of forms on the
// sheets, as the printing library runs them before it paints.
#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "libs/tovrak/TovrakJob.h"
#include "libs/tovrak/TovrakLayout.h"

namespace {

// A fault that the checks let through would surface here.
void Require(bool condition) {
    if (!condition)
        std::abort();
}

void Place(const tovrak::TTovrakJob& job) {
    const paperforms::TPaperForm& form = paperforms::PaperForm(tovrak::OrderKind(job));
    const qint64 forms = qint64(job.Orders.size()) * job.Copies;
    const qint64 sheets = tovrak::SheetCount(int(job.Orders.size()), job.Copies, job.PerSheet);
    Require(sheets >= 1 && sheets <= tovrak::MaxSheets);
    // The first and the last forms are enough to reach every edge of the arithmetic.
    for (qint64 index :
         {qint64(0), forms / 2, forms - 1, std::min<qint64>(job.PerSheet, forms) - 1}) {
        const tovrak::TPlacement place = tovrak::PlaceForm(index, job.Copies, job.PerSheet);
        Require(place.Order >= 0 && place.Order < int(job.Orders.size()));
        Require(place.Copy >= 0 && place.Copy < job.Copies);
        Require(place.Sheet >= 0 && place.Sheet < sheets);
        Require(place.Slot >= 0 && place.Slot < job.PerSheet);
        const QRectF formMm = tovrak::FormRectMm(job, form, place.Slot);
        // Settings the check let through keep every form of a sheet on the A4 sheet.
        constexpr double slack = 1e-6;
        Require(formMm.left() >= -slack && formMm.top() >= -slack &&
                formMm.right() <= paperforms::SheetWidthMm + slack &&
                formMm.bottom() <= paperforms::SheetHeightMm + slack);
        for (const tovrak::TJobField& field : job.Fields)
            if (const paperforms::TBox* box = paperforms::FindBox(form.Kind, field.Name))
                (void)tovrak::BoxRectMm(job, formMm, box->Rect());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const tovrak::TJobResult result = tovrak::ParseTovrakJob(bytes, "ZOREL.txt");
    const auto* job = std::get_if<tovrak::TTovrakJob>(&result);
    if (!job) {
        Require(!std::get<QString>(result).isEmpty());
        return 0;
    }
    Require(job->Kind >= 1 && job->Kind <= 3 && job->Copies >= 1 && job->PerSheet >= 1);
    Require(!job->Orders.empty());
    for (const QStringList& order : job->Orders)
        Require(order.size() == qsizetype(job->Fields.size()));
    if (!tovrak::CheckJobFields(*job, "ZOREL.txt").isEmpty() ||
        !tovrak::CheckJobPrintable(*job, "ZOREL.txt").isEmpty())
        return 0;
    Place(*job);
    return 0;
}
